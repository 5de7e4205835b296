/*
 * Edits one payout and guards its sum against the consignor's balance. FormShow remembers the
 * saved consignor and sum of an existing payout, or fills a new one from the settlements module.
 * On OK the sum is compared with what was owed before this payout, and the base save runs only if
 * it fits or the clerk agrees. The remembered values exist for that comparison, so FormShow must
 * have run before OK is handled.
 */
#include "TfVyplata.h"

#include "DataSource.h"
#include "EnterExitDatePicker.h"
#include "Dataset.h"
#include "Field.h"
#include "Kopecks.h"
#include "SharedModules.h"
#include "TApplication.h"
#include "TDMVyplata.h"
#include "TwwDBEdit.h"
#include "TwwDBLookupCombo.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int personRows = 12;

void addRow(QFormLayout *form, const QString &caption, QWidget *control)
{
    auto *label = new QLabel(caption, control->parentWidget());
    label->setBuddy(control);
    form->addRow(label, control);
}

} // namespace

TfVyplata::TfVyplata(QWidget *parent) : TFormMRODocY(parent)
{
    setWindowTitle(QStringLiteral("Выплата комитенту"));
    TDMVyplata *module = TDMVyplata::shared();
    _ds->setDataSet(module->qVyplataEdit);
    _dsRO->setDataSet(module->qVyplata);
    createFields();
}

void TfVyplata::createFields()
{
    // GroupBox1 must already have a QFormLayout from the base form; the new rows go below those it
    // holds.
    auto *form = qobject_cast<QFormLayout *>(GroupBox1->layout());
    Fiz = new TwwDBLookupCombo(GroupBox1);
    Fiz->setObjectName(QStringLiteral("Fiz"));
    Fiz->setDataSource(_ds);
    Fiz->setDataField(QStringLiteral("Id_Fiz"));
    Fiz->setLookupTable(SharedModules::dataset(SharedQuery::qFiz));
    Fiz->setLookupField(QStringLiteral("Id"));
    Fiz->addColumn(QStringLiteral("Name"), 40, QStringLiteral("Фамилия Имя Отчество"));
    Fiz->addColumn(QStringLiteral("Pasp_S"), 6, QStringLiteral("Серия"));
    Fiz->addColumn(QStringLiteral("Pasp_N"), 7, QStringLiteral("Номер"));
    Fiz->setDropDownCount(personRows);
    Fiz->setShowTitles(true);
    Fiz->setShowLines(true);
    Fiz->setUpperCase(true);
    Fiz->setOnNotInList(_lcNotAccept->onNotInList());
    Fiz->setMinimumWidth(Fiz->fontMetrics().averageCharWidth() * 45);
    addRow(form, QStringLiteral("Комитент *"), Fiz);

    Summa = new TwwDBEdit(GroupBox1);
    Summa->setObjectName(QStringLiteral("Summa"));
    Summa->setDataSource(_ds);
    Summa->setDataField(QStringLiteral("Summa"));
    addRow(form, QStringLiteral("Сумма *"), Summa);

    Prim = new TwwDBEdit(GroupBox1);
    Prim->setObjectName(QStringLiteral("Prim"));
    Prim->setDataSource(_ds);
    Prim->setDataField(QStringLiteral("Prim"));
    Prim->setMaxLength(100);
    addRow(form, QStringLiteral("Примечание"), Prim);

    // Continues from the base form's date field, so the added fields are tabbed before the OK
    // button.
    setTabOrder(DateZ, Fiz);
    setTabOrder(Fiz, Summa);
    setTabOrder(Summa, Prim);
    setTabOrder(Prim, _bOK);
}

void TfVyplata::FormShow()
{
    TFormMRODocY::FormShow();
    Dataset *edited = editedDataSet();
    // Taken before the clerk can change anything; owedBeforeThisPayout() needs the old values, not
    // those on screen.
    savedFiz_ = IsNew ? QVariant() : edited->fieldByName(QStringLiteral("Id_Fiz"))->value();
    savedSumma_ = IsNew ? 0.0 : edited->fieldByName(QStringLiteral("Summa"))->asFloat();
    const QVariant consignor = currentConsignor();
    // An existing payout keeps its values, and a new one stays blank when no consignor is current.
    if (!IsNew || consignor.isNull())
        return;
    edited->fieldByName(QStringLiteral("Id_Fiz"))->setValue(consignor);
    const double owed = TDMVyplata::shared()->balance(consignor);
    // A balance of 1250.50 is proposed as the sum; a balance of 0 or -300 leaves the sum unfilled.
    if (Kopecks::of(owed) > 0)
        edited->fieldByName(QStringLiteral("Summa"))->setAsFloat(Kopecks::rounded(owed));
}

// The consignor current in the settlements window's list, null when there is none.
QVariant TfVyplata::currentConsignor()
{
    const Dataset *consignors = TDMVyplata::shared()->qFizSaldo;
    if (!consignors->isActive() || consignors->isEmpty())
        return {};
    return consignors->fieldByName(QStringLiteral("Id"))->value();
}

void TfVyplata::_bOKClick()
{
    // Checked before the base handler, so a refused sum never reaches the save and the dialog
    // stays open.
    if (!sumWithinBalance())
        return;
    TFormMRODocY::_bOKClick();
}

// A payout larger than what is owed makes the consignor owe the store: asked first.
bool TfVyplata::sumWithinBalance()
{
    const Dataset *edited = editedDataSet();
    const Field *sum = edited->fieldByName(QStringLiteral("Summa"));
    // With the sum or the consignor blank there is nothing to compare, so no question is asked and
    // the base handler takes over.
    if (sum->isNull() || edited->fieldByName(QStringLiteral("Id_Fiz"))->isNull())
        return true;
    // Compared in kopecks, because doubles carry tiny errors: 0.1 + 0.2 is greater than 0.3 as a
    // double, yet both are 30 kopecks. A sum equal to the debt passes.
    if (Kopecks::of(sum->asFloat()) <= Kopecks::of(owedBeforeThisPayout()))
        return true;
    if (TApplication::messageBox(QStringLiteral("Сумма выплаты больше задолженности перед комитентом! Продолжить?"),
                                 QStringLiteral("Подтверждение"), QMessageBox::Question,
                                 QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes)
        return true;
    // The clerk said no: the sum is selected so that typing replaces it.
    Summa->setFocus(Qt::OtherFocusReason);
    Summa->selectAll();
    return false;
}

// What the consignor is owed, this payout not counted: an edited payout of the same
// consignor is already among the paid.
double TfVyplata::owedBeforeThisPayout()
{
    const QVariant fiz = editedDataSet()->fieldByName(QStringLiteral("Id_Fiz"))->value();
    double owed = TDMVyplata::shared()->balance(fiz);
    // Say 500 was saved and the balance is now 200: 700 was owed before this payout, so changing
    // it to 600 passes and 800 asks. If another consignor has been chosen, the old sum is not part
    // of that one's balance and is not added back.
    if (!IsNew && !savedFiz_.isNull() && savedFiz_.toLongLong() == fiz.toLongLong())
        owed += savedSumma_;
    return owed;
}
