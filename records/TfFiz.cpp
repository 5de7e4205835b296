/*
 * Builds the dialog for a person over qFiz: name and birth date, passport and address. The create
 * helpers bind each control to a field through the shared _ds, while the lookup lists come from
 * queries of their own. When the dialog is shown, and again after the address dialog closes, the
 * city list is put on the person's city and the streets are reopened. Focus changes are watched
 * across the application to switch the keyboard layout around the passport series.
 */
#include "TfFiz.h"

#include "ApplicationComponents.h"
#include "DataSource.h"
#include "Dataset.h"
#include "DialogLayout.h"
#include "Field.h"
#include "KeyboardLayout.h"
#include "SharedModules.h"
#include "SlotGuard.h"
#include "TwwDBDateTimePicker.h"
#include "TwwDBEdit.h"
#include "TwwDBLookupCombo.h"
#include "TwwDBSpinEdit.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <iterator>

using namespace DialogLayout;

namespace {

constexpr int lookupRows = 10;

} // namespace

TfFiz::TfFiz(QWidget *parent) : TFormM(parent)
{
    setWindowTitle(QStringLiteral("Физическое лицо"));
    _ds->setDataSet(SharedModules::dataset(SharedQuery::qFiz));

    auto *panel = new QVBoxLayout(_p1);
    auto *person = new QGridLayout;
    panel->addLayout(person);
    createPersonFields(person);

    GroupBox1 = new QGroupBox(QStringLiteral("Паспорт"), _p1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    panel->addWidget(GroupBox1);
    createPassportGroup(new QGridLayout(GroupBox1));

    GroupBox2 = new QGroupBox(QStringLiteral("Адрес"), _p1);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    panel->addWidget(GroupBox2);
    createAddressGroup(new QGridLayout(GroupBox2));
    // Both groups must be filled by now, because the labels in them are measured.
    alignGroupLabels();

    // The buttons were made first; the user tabs through the fields first.
    QWidget *order[] = {wwDBEdit1, DR, wwDBEdit2, wwDBEdit3, Kogda, Kem, Gorod, Street,
                        wwDBEdit4, wwDBSpinEdit2, _bOK, _bCancel};
    // Each call places one control after its predecessor, so the pairs must be chained in
    // sequence: twelve controls take eleven calls. SpeedButton1 is left out, as it accepts no
    // focus.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // The signal reports focus changes in all windows of the program; followSeriesFocus sorts out
    // those that belong here.
    connect(qApp, &QApplication::focusChanged, this, guarded(this, &TfFiz::followSeriesFocus));
    connect(SpeedButton1, &QToolButton::clicked, this, guarded(this, &TfFiz::SpeedButton1Click));
}

void TfFiz::createPersonFields(QGridLayout *grid)
{
    wwDBEdit1 = createEdit(_p1, "wwDBEdit1", "Name", 50);
    addLabel(grid, 0, 0, QStringLiteral("Фамилия Имя Отчество *"), wwDBEdit1);
    grid->addWidget(wwDBEdit1, 0, 1, 1, 2);

    DR = createDatePicker(_p1, "DR");
    addLabel(grid, 1, 0, QStringLiteral("Дата рождения *"), DR);
    grid->addWidget(DR, 1, 1);
    grid->setColumnStretch(2, 1);
}

void TfFiz::createPassportGroup(QGridLayout *grid)
{
    wwDBEdit2 = createEdit(GroupBox1, "wwDBEdit2", "Pasp_S", 10);
    addLabel(grid, 0, 0, QStringLiteral("Серия *"), wwDBEdit2);
    grid->addWidget(wwDBEdit2, 0, 1);

    wwDBEdit3 = createEdit(GroupBox1, "wwDBEdit3", "Pasp_N", 8);
    wwDBEdit3->setPicture(QStringLiteral("######"));
    addLabel(grid, 0, 2, QStringLiteral("Номер *"), wwDBEdit3);
    grid->addWidget(wwDBEdit3, 0, 3);

    Kogda = createDatePicker(GroupBox1, "Kogda");
    addLabel(grid, 0, 4, QStringLiteral("Дата выдачи *"), Kogda);
    grid->addWidget(Kogda, 0, 5);

    Kem = createLookup(GroupBox1, "Kem", "Id_Kem", SharedQuery::qKem, 60);
    addLabel(grid, 1, 0, QStringLiteral("Кем выдан *"), Kem);
    grid->addWidget(Kem, 1, 1, 1, 5);
}

void TfFiz::createAddressGroup(QGridLayout *grid)
{
    Gorod = createLookup(GroupBox2, "Gorod", "ID_Gorod", SharedQuery::qGorod, 40);
    addLabel(grid, 0, 0, QStringLiteral("Город *"), Gorod);
    grid->addWidget(Gorod, 0, 1, 1, 3);

    Street = createLookup(GroupBox2, "Street", "ID_Street", SharedQuery::qStreet, 40);
    addLabel(grid, 1, 0, QStringLiteral("Улица *"), Street);
    grid->addWidget(Street, 1, 1, 1, 3);

    // A speed button: it never takes the focus from the field being typed in.
    SpeedButton1 = new QToolButton(GroupBox2);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpeedButton1->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // The button spans the city and street rows, as it serves both lists; its expanding height
    // lets it fill them.
    grid->addWidget(SpeedButton1, 0, 4, 2, 1);

    wwDBEdit4 = createEdit(GroupBox2, "wwDBEdit4", "Dom", 10);
    addLabel(grid, 2, 0, QStringLiteral("Дом *"), wwDBEdit4);
    grid->addWidget(wwDBEdit4, 2, 1);

    wwDBSpinEdit2 = new TwwDBSpinEdit(GroupBox2);
    wwDBSpinEdit2->setObjectName(QStringLiteral("wwDBSpinEdit2"));
    wwDBSpinEdit2->setDataSource(_ds);
    wwDBSpinEdit2->setDataField(QStringLiteral("Kv"));
    wwDBSpinEdit2->setDecimals(0);
    wwDBSpinEdit2->setIncrement(1);
    wwDBSpinEdit2->setMinimumWidth(charsWide(wwDBSpinEdit2, 10));
    addLabel(grid, 2, 2, QStringLiteral("Квартира"), wwDBSpinEdit2);
    grid->addWidget(wwDBSpinEdit2, 2, 3, Qt::AlignLeft);
    grid->setColumnStretch(3, 1);
}

// The fields of the passport and the address start at one line.
void TfFiz::alignGroupLabels()
{
    // The casts hold because the constructor gave each group a grid layout. Only column 0 is
    // measured: if the widest label is 70 pixels in one group and 55 in the other, both columns
    // become at least 70 wide.
    const auto *passport = static_cast<QGridLayout *>(GroupBox1->layout());
    const auto *address = static_cast<QGridLayout *>(GroupBox2->layout());
    int widest = 0;
    for (const QGridLayout *grid : {passport, address}) {
        for (int row = 0; row < grid->rowCount(); ++row) {
            // A cell may be empty or hold something other than a widget, and neither has a label
            // to measure.
            if (const QLayoutItem *item = grid->itemAtPosition(row, 0); item && item->widget())
                widest = qMax(widest, item->widget()->sizeHint().width());
        }
    }
    for (QGroupBox *group : {GroupBox1, GroupBox2})
        static_cast<QGridLayout *>(group->layout())->setColumnMinimumWidth(0, widest);
}

TwwDBEdit *TfFiz::createEdit(QWidget *parent, const char *name, const char *fieldName, int chars)
{
    auto *edit = new TwwDBEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setDataSource(_ds);
    edit->setDataField(QLatin1String(fieldName));
    edit->setUpperCase(true);
    edit->setMinimumWidth(charsWide(edit, chars));
    return edit;
}

TwwDBDateTimePicker *TfFiz::createDatePicker(QWidget *parent, const char *name)
{
    auto *picker = new TwwDBDateTimePicker(parent);
    picker->setObjectName(QLatin1String(name));
    picker->setDataSource(_ds);
    // The one name serves as object name and field name, so renaming a picker here also changes
    // the field it edits.
    picker->setDataField(QLatin1String(name));
    picker->setMinimumWidth(charsWide(picker, 14));
    return picker;
}

TwwDBLookupCombo *TfFiz::createLookup(QWidget *parent, const char *name, const char *fieldName,
                                      SharedQuery::Name query, int chars)
{
    auto *combo = new TwwDBLookupCombo(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setDataSource(_ds);
    combo->setDataField(QLatin1String(fieldName));
    combo->setLookupTable(SharedModules::dataset(query));
    combo->addColumn(QStringLiteral("Name"), chars);
    combo->setDropDownCount(lookupRows);
    combo->setUpperCase(true);
    // What happens to typed text that the list does not contain is decided by the shared handler
    // from _lcInsert, the same for every lookup of this dialog.
    combo->setOnNotInList(_lcInsert->onNotInList());
    combo->setMinimumWidth(charsWide(combo, chars));
    return combo;
}

void TfFiz::FormShow()
{
    // The base handler runs first; the alignment then reads the city from the edited row.
    TFormM::FormShow();
    alignAddressLists();
}

// The person's city becomes the current city (when there is such a city), and the
// streets are read afresh for the current city.
void TfFiz::alignAddressLists()
{
    const int city = editedDataSet()->fieldByName(QStringLiteral("ID_Gorod"))->asInteger();
    // The city has to be located before the streets are reopened: read earlier, they would belong
    // to the city that was current before. Either list may be missing, and its step is then
    // skipped.
    if (Dataset *cities = Gorod->lookupTable())
        cities->locate(QStringLiteral("id"), city);
    if (Dataset *streets = Street->lookupTable()) {
        streets->close();
        streets->open();
    }
}

// Called from followSeriesFocus, not by the edit itself, as is the exit handler below.
void TfFiz::wwDBEdit2Enter()
{
    SetEnglishLayout();
}

// Russian after the series, whatever layout the user had before or chose inside it.
void TfFiz::wwDBEdit2Exit()
{
    SetRussianLayout();
}

// Only moves of the focus between the dialog's own controls count: another window
// taking the focus for a while is not leaving the field.
void TfFiz::followSeriesFocus(QWidget *old, QWidget *now)
{
    // Qt passes null when the focus enters or leaves the program. Switching to another program
    // from the series thus changes no layout here, while a tab from the series to the number
    // passes this test and runs the exit handler.
    if (!old || !now || old->window() != this || now->window() != this)
        return;
    if (now == wwDBEdit2)
        wwDBEdit2Enter();
    else if (old == wwDBEdit2)
        wwDBEdit2Exit();
}

// The user may have browsed to another city there: the lists follow the person's city
// again on the way back.
void TfFiz::SpeedButton1Click()
{
    // exec returns only when the address dialog is closed, so the lists are aligned after any
    // browsing there. They are aligned even if that dialog is not found.
    if (auto *addresses = ApplicationComponents::find<QDialog>(QStringLiteral("fAdress")))
        addresses->exec();
    alignAddressLists();
}
