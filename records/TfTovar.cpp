/*
 * Lays out the article dialog and ties its record to a card. The constructor binds the controls to
 * qTovar through _ds and the read-only side to qTovarTek through _dsRO; FormShow then writes the
 * card's key into a new record, and the OK handler re-reads the movement queries after the base
 * save. The three make helpers give controls of one kind the same binding and width.
 */
#include "TfTovar.h"

#include "DataSource.h"
#include "Dataset.h"
#include "Field.h"
#include "SharedModules.h"
#include "TwwDBEdit.h"
#include "TwwDBLookupCombo.h"
#include "TwwDBSpinEdit.h"

#include <QFormLayout>
#include <QPushButton>

namespace {

// With an average character of 7 pixels, 20 characters give 20 * 7 + 30 = 170 pixels.
int charsWide(const QWidget *control, int chars)
{
    return control->fontMetrics().averageCharWidth() * chars + 30; // room for frame and button
}

} // namespace

TfTovar::TfTovar(QWidget *parent) : TFormMRO(parent)
{
    setWindowTitle(QStringLiteral("Товар"));
    _ds->setDataSet(SharedModules::dataset(SharedQuery::qTovar));
    _dsRO->setDataSet(SharedModules::dataset(SharedQuery::qTovarTek));

    // The object name matters: the insert handler set below finds the dialog for a missing name by
    // putting "f" before it, here fPredmet. Renaming the combo would break that link.
    Predmet = makeLookup(QStringLiteral("Predmet"), QStringLiteral("Id_Predmet"), SharedQuery::qPredmet);
    Predmet->setUpperCase(true);
    Predmet->setDropDownCount(20);
    Predmet->setOnNotInList(_lcInsert->onNotInList());
    Opis = makeEdit(QStringLiteral("Opis"), QStringLiteral("Opis"));
    Art = makeEdit(QStringLiteral("Art"), QStringLiteral("Art"));
    Art->setFixedWidth(charsWide(Art, 20));
    Proiz = makeLookup(QStringLiteral("Proiz"), QStringLiteral("Id_Proiz"), SharedQuery::qProiz);
    Proiz->setOnNotInList(_lcInsert->onNotInList());
    EdIzm = makeLookup(QStringLiteral("EdIzm"), QStringLiteral("ID_EdIzm"), SharedQuery::qEdIzm);
    EdIzm->setUpperCase(true);
    EdIzm->setDropDownCount(20);
    // Unlike the two combos above, this one gets the refusing handler, so a unit must already be
    // in the list.
    EdIzm->setOnNotInList(_lcNotAccept->onNotInList());
    EdIzm->setFixedWidth(charsWide(EdIzm, 20));
    wwDBSpinEdit1 = makeSpinEdit(QStringLiteral("wwDBSpinEdit1"), QStringLiteral("Kol1"), 0);
    wwDBSpinEdit2 = makeSpinEdit(QStringLiteral("wwDBSpinEdit2"), QStringLiteral("Cena1"), 2);

    addField(QStringLiteral("Номенклатура товара *"), Predmet);
    addField(QStringLiteral("Описание"), Opis);
    addField(QStringLiteral("Артикул"), Art);
    addField(QStringLiteral("Производство"), Proiz);
    addField(QStringLiteral("Единица измерения *"), EdIzm);
    addField(QStringLiteral("Количество\nпри поступлении *"), wwDBSpinEdit1);
    addField(QStringLiteral("Цена за единицу\nпри поступлении *"), wwDBSpinEdit2);
    // The cast is unchecked: _p1 must carry a QFormLayout, so a change of layout in the base form
    // has to be followed here.
    auto *form = static_cast<QFormLayout *>(_p1->layout());
    // Keeps the fixed widths set by the helpers; fields are not stretched to the panel's width.
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->setContentsMargins(16, 14, 16, 10);
    // The fields come after the buttons in order of making; the user tabs fields first.
    setTabOrder(Predmet, Opis);
    // Each call places its second widget right after its first, so the chain has to be built from
    // the first field to the last.
    setTabOrder(Opis, Art);
    setTabOrder(Art, Proiz);
    setTabOrder(Proiz, EdIzm);
    setTabOrder(EdIzm, wwDBSpinEdit1);
    setTabOrder(wwDBSpinEdit1, wwDBSpinEdit2);
    setTabOrder(wwDBSpinEdit2, _bOK);
    setTabOrder(_bOK, _bCancel);
}

TwwDBLookupCombo *TfTovar::makeLookup(const QString &name, const QString &fieldName, SharedQuery::Name query)
{
    // The combo shows Name but stores the id of the chosen row in fieldName.
    auto *combo = new TwwDBLookupCombo(_p1);
    combo->setObjectName(name);
    combo->setDataSource(_ds);
    combo->setDataField(fieldName);
    combo->setLookupTable(SharedModules::dataset(query));
    combo->setLookupField(QStringLiteral("id"));
    combo->addColumn(QStringLiteral("Name"), 40);
    combo->setFixedWidth(charsWide(combo, 45));
    return combo;
}

TwwDBEdit *TfTovar::makeEdit(const QString &name, const QString &fieldName)
{
    auto *edit = new TwwDBEdit(_p1);
    edit->setObjectName(name);
    edit->setDataSource(_ds);
    edit->setDataField(fieldName);
    edit->setFixedWidth(charsWide(edit, 45));
    return edit;
}

TwwDBSpinEdit *TfTovar::makeSpinEdit(const QString &name, const QString &fieldName, int decimals)
{
    auto *edit = new TwwDBSpinEdit(_p1);
    edit->setObjectName(name);
    edit->setDecimals(decimals);
    edit->setIncrement(1);
    edit->setDataSource(_ds);
    edit->setDataField(fieldName);
    edit->setFixedWidth(charsWide(edit, 12));
    return edit;
}

void TfTovar::FormShow()
{
    // The base goes first: IsNew is tested and the record is written to only after it has run.
    TFormMRO::FormShow();
    // An existing article stays on the card it was saved with.
    if (!IsNew)
        return;
    const Dataset *cards = SharedModules::dataset(SharedQuery::qCardGrid);
    // A missing, closed or empty card list counts as no current card, and the key written below is
    // then 0.
    const bool onCard = cards && cards->isActive() && !cards->isEmpty();
    const int card = onCard ? cards->fieldByName(QStringLiteral("Id"))->asInteger() : 0;
    editedDataSet()->fieldByName(QStringLiteral("Id_Card"))->setAsInteger(card);
}

void TfTovar::_bOKClick()
{
    TFormMRO::_bOKClick();
    // Closing and reopening makes each query read its rows again; one that was closed before is
    // opened as well.
    for (SharedQuery::Name name : {SharedQuery::qDProdano, SharedQuery::qDVozvrat, SharedQuery::qDUcenka}) {
        Dataset *movements = SharedModules::dataset(name);
        movements->close();
        movements->open();
    }
}
