/*
 * Builds the form for the single row of program constants, in three titled groups and a check box
 * bound to that row through _ds. Each group box is created with an empty form layout, then filled
 * by its own method through the helpers that make, bind and label one control. Once the groups are
 * filled, their labels are brought to one width and the tab order is set. When shown, the form
 * forces editing of the existing row before the base takes over.
 */
#include "TfConst.h"

#include "DataSource.h"
#include "Dataset.h"
#include "DialogLayout.h"
#include "SharedModules.h"
#include "TDBCheckBox.h"
#include "TwwDBEdit.h"
#include "TwwDBLookupCombo.h"
#include "TwwDBSpinEdit.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>

using namespace DialogLayout;

namespace {

// Widths in characters; charsWide turns them into pixels for the control at hand.
constexpr int editChars = 60;
constexpr int lookupChars = 30;
constexpr int spinChars = 10;

} // namespace

TfConst::TfConst(QWidget *parent) : TFormM(parent)
{
    setWindowTitle(QStringLiteral("Константы и значения по умолчанию"));
    _ds->setDataSet(SharedModules::dataset(SharedQuery::qConst));

    auto *panel = new QVBoxLayout(_p1);
    // A group must be created before the method that fills it, because that method fetches the
    // layout from the box.
    GroupBox1 = createGroup("GroupBox1", QStringLiteral("Комиссионер"));
    createAgentGroup();
    GroupBox2 = createGroup("GroupBox2", QStringLiteral("Физическое лицо (адрес)"));
    createPersonGroup();
    GroupBox3 = createGroup("GroupBox3", QStringLiteral("Товар"));
    createGoodsGroup();
    for (QGroupBox *group : {GroupBox1, GroupBox2, GroupBox3})
        panel->addWidget(group);
    // Comes after the groups are filled, since it measures only labels that already exist.
    alignFieldsOfGroups();

    DBCheckBox1 = new TDBCheckBox(QStringLiteral("Обновлять раскраску карточек при изменении товара"), _p1);
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));
    DBCheckBox1->setDataSource(_ds);
    DBCheckBox1->setDataField(QStringLiteral("RefreshCard"));
    panel->addWidget(DBCheckBox1);

    // The buttons were made first; the user tabs through the fields first.
    QWidget *order[] = {wwDBEdit1, wwDBEdit2, wwDBEdit3, Gorod, Proiz, EdIzm,
                        wwDBSpinEdit1, wwDBSpinEdit2, DBCheckBox1, _bOK, _bCancel};
    // The tab chain crosses the group boxes: EdIzm, for example, is followed by wwDBSpinEdit1, and
    // the check box leads to the buttons.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// The fields of all three groups start at one line.
void TfConst::alignFieldsOfGroups()
{
    int widest = 0;
    // The search is recursive, so it reaches the labels inside the group boxes although they are
    // not direct children of _p1.
    const QList<QLabel *> labels = _p1->findChildren<QLabel *>();
    for (const QLabel *label : labels)
        widest = qMax(widest, label->sizeHint().width());
    // With labels 70, 110 and 95 pixels wide, all three get a minimum of 110, and the field
    // columns of the separate layouts then line up.
    for (QLabel *label : labels)
        label->setMinimumWidth(widest);
}

QGroupBox *TfConst::createGroup(const char *name, const QString &title)
{
    auto *group = new QGroupBox(title, _p1);
    group->setObjectName(QLatin1String(name));
    // Passing the group to the constructor installs the layout on it. The fill methods rely on
    // that and on its type being QFormLayout.
    auto *form = new QFormLayout(group);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return group;
}

void TfConst::createAgentGroup()
{
    // The cast is unchecked: it holds only as long as createGroup gives the box a QFormLayout.
    auto *form = static_cast<QFormLayout *>(GroupBox1->layout());
    wwDBEdit1 = createEdit(form, "wwDBEdit1", "Predpriyatie", QStringLiteral("Предприятие"));
    wwDBEdit2 = createEdit(form, "wwDBEdit2", "Buhgalter", QStringLiteral("Бухгалтер"));
    wwDBEdit3 = createEdit(form, "wwDBEdit3", "Tovaroved", QStringLiteral("Товаровед"));
}

void TfConst::createPersonGroup()
{
    auto *form = static_cast<QFormLayout *>(GroupBox2->layout());
    Gorod = createLookup(form, "Gorod", "Fiz_ID_Gorod", SharedQuery::qGorod, QStringLiteral("Город"));
    Gorod->setUpperCase(true);
    Gorod->setDropDownCount(10);
}

void TfConst::createGoodsGroup()
{
    auto *form = static_cast<QFormLayout *>(GroupBox3->layout());
    Proiz = createLookup(form, "Proiz", "Tovar_Id_Proiz", SharedQuery::qProiz, QStringLiteral("Производство"));
    EdIzm = createLookup(form, "EdIzm", "Tovar_Id_EdIzm", SharedQuery::qEdIzm, QStringLiteral("Единица измерения"));
    EdIzm->setUpperCase(true);
    EdIzm->setDropDownCount(20);
    wwDBSpinEdit1 = createSpinEdit(form, "wwDBSpinEdit1", "Tovar_Kol1", QStringLiteral("Количество\nпри поступлении"));
    wwDBSpinEdit2 = createSpinEdit(form, "wwDBSpinEdit2", "Tovar_Procent",
                                   QStringLiteral("% комиссионного\nвознаграждения *"));
    // A percentage of 0 is outside the range as well; the quantity above gets no bounds here.
    wwDBSpinEdit2->setBounds(1, 100);
}

TwwDBEdit *TfConst::createEdit(QFormLayout *form, const char *name, const char *fieldName, const QString &caption)
{
    // The control's parent is the group box, which the form returns because it is already
    // installed there. The same holds in the two helpers below.
    auto *edit = new TwwDBEdit(form->parentWidget());
    edit->setObjectName(QLatin1String(name));
    edit->setDataSource(_ds);
    edit->setDataField(QLatin1String(fieldName));
    edit->setMinimumWidth(charsWide(edit, editChars));
    auto *label = new QLabel(caption, form->parentWidget());
    label->setBuddy(edit);
    form->addRow(label, edit);
    return edit;
}

TwwDBLookupCombo *TfConst::createLookup(QFormLayout *form, const char *name, const char *fieldName,
                                        SharedQuery::Name query, const QString &caption)
{
    auto *combo = new TwwDBLookupCombo(form->parentWidget());
    combo->setObjectName(QLatin1String(name));
    combo->setDataSource(_ds);
    combo->setDataField(QLatin1String(fieldName));
    combo->setLookupTable(SharedModules::dataset(query));
    combo->addColumn(QStringLiteral("Name"), lookupChars);
    // Text that matches no row of the lookup goes to the handler of the base's _lcInsert, which
    // must therefore exist before the groups are filled.
    combo->setOnNotInList(_lcInsert->onNotInList());
    auto *label = new QLabel(caption, form->parentWidget());
    label->setBuddy(combo);
    form->addRow(label, combo);
    return combo;
}

TwwDBSpinEdit *TfConst::createSpinEdit(QFormLayout *form, const char *name, const char *fieldName,
                                       const QString &caption)
{
    auto *spin = new TwwDBSpinEdit(form->parentWidget());
    spin->setObjectName(QLatin1String(name));
    spin->setDataSource(_ds);
    spin->setDataField(QLatin1String(fieldName));
    spin->setIncrement(1);
    // A maximum, not a minimum: the form layout lets fields grow, and without this limit the spin
    // edit could stretch across the group.
    spin->setMaximumWidth(charsWide(spin, spinChars) + 30);
    auto *label = new QLabel(caption, form->parentWidget());
    label->setBuddy(spin);
    form->addRow(label, spin);
    return spin;
}

// The one row of constants is edited, never a new one added beside it.
void TfConst::FormShow()
{
    // Set before the base call, so that the base showing already finds the form in editing mode.
    IsNew = false;
    TFormM::FormShow();
}
