/*
 * Builds the dialog that edits one consignment card. The field controls are bound to a single
 * dataset through _ds, so the values pass between screen and row without copying code here. The
 * constructor attaches the datasets, lays the controls out in a grid and sets the tab order last,
 * once the controls exist. The consignor is chosen from a lookup over the persons query, and the
 * button beside it opens the persons list modally. Showing and saving are left to the base form.
 */
#include "TfCard.h"

#include "ApplicationComponents.h"
#include "DataSource.h"
#include "Dataset.h"
#include "DialogLayout.h"
#include "SharedModules.h"
#include "SlotGuard.h"
#include "TwwDBDateTimePicker.h"
#include "TwwDBLookupCombo.h"
#include "TwwDBSpinEdit.h"

#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <iterator>

using namespace DialogLayout;

namespace {

constexpr int personRows = 10;

} // namespace

TfCard::TfCard(QWidget *parent) : TFormMRO(parent)
{
    setWindowTitle(QStringLiteral("Учетная карточка"));
    _ds->setDataSet(SharedModules::dataset(SharedQuery::qCard));
    _dsRO->setDataSet(SharedModules::dataset(SharedQuery::qCardGrid));

    auto *grid = new QGridLayout(_p1);
    grid->setContentsMargins(12, 10, 12, 6);
    // Column 2 takes the spare width. Number and dates stay at fixed width in column 1, while the
    // consignor spans columns 1 and 2 and so grows with the dialog.
    grid->setColumnStretch(2, 1);

    wwDBSpinEdit1 = new TwwDBSpinEdit(_p1);
    wwDBSpinEdit1->setObjectName(QStringLiteral("wwDBSpinEdit1"));
    wwDBSpinEdit1->setDecimals(0);
    wwDBSpinEdit1->setIncrement(1);
    wwDBSpinEdit1->setDataSource(_ds);
    wwDBSpinEdit1->setDataField(QStringLiteral("ID"));
    wwDBSpinEdit1->setFixedWidth(charsWide(wwDBSpinEdit1, 14));
    addLabel(grid, 0, 0, QStringLiteral("№ *"), wwDBSpinEdit1);
    grid->addWidget(wwDBSpinEdit1, 0, 1);

    wwDBDateTimePicker1 = createDatePicker("wwDBDateTimePicker1", "DateZ");
    addLabel(grid, 1, 0, QStringLiteral("Дата *"), wwDBDateTimePicker1);
    grid->addWidget(wwDBDateTimePicker1, 1, 1);

    createConsignor();
    addLabel(grid, 2, 0, QStringLiteral("Комитент (ФИО) *"), Fiz);
    grid->addWidget(Fiz, 2, 1, 1, 2);
    grid->addWidget(SpeedButton1, 2, 3);

    DateV = createDatePicker("DateV", "DateV");
    addLabel(grid, 3, 0, QStringLiteral("Дата закрытия"), DateV);
    grid->addWidget(DateV, 3, 1);

    // The buttons were made first; the user tabs through the fields first.
    QWidget *order[] = {wwDBSpinEdit1, wwDBDateTimePicker1, Fiz, DateV, _bOK, _bCancel};
    // Each call links one neighbouring pair, so the six controls need five calls. SpeedButton1 is
    // left out because it takes no focus.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TfCard::createConsignor()
{
    Fiz = new TwwDBLookupCombo(_p1);
    Fiz->setObjectName(QStringLiteral("Fiz"));
    Fiz->setDataSource(_ds);
    Fiz->setDataField(QStringLiteral("id_Fiz"));
    // The row stores the person's Id in id_Fiz; the columns added below are what the user sees in
    // the list.
    Fiz->setLookupTable(SharedModules::dataset(SharedQuery::qFiz));
    Fiz->setLookupField(QStringLiteral("Id"));
    Fiz->addColumn(QStringLiteral("Name"), 40, QStringLiteral("Фамилия Имя Отчество"));
    Fiz->addColumn(QStringLiteral("lGorod"), 15, QStringLiteral("Город"));
    Fiz->addColumn(QStringLiteral("lStreet"), 15, QStringLiteral("Улица"));
    Fiz->addColumn(QStringLiteral("Dom"), 5, QStringLiteral("Дом"));
    Fiz->addColumn(QStringLiteral("Kv"), 4, QStringLiteral("Кв."));
    Fiz->setDropDownCount(personRows);
    Fiz->setShowTitles(true);
    Fiz->setShowLines(true);
    Fiz->setUpperCase(true);
    Fiz->setOnNotInList(_lcInsert->onNotInList());
    Fiz->setMinimumWidth(charsWide(Fiz, 45));

    // A speed button: it never takes the focus from the field being typed in.
    SpeedButton1 = new QToolButton(_p1);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    connect(SpeedButton1, &QToolButton::clicked, this, guarded(this, &TfCard::SpeedButton1Click));
}

TwwDBDateTimePicker *TfCard::createDatePicker(const char *name, const char *fieldName)
{
    auto *picker = new TwwDBDateTimePicker(_p1);
    picker->setObjectName(QLatin1String(name));
    picker->setDataSource(_ds);
    picker->setDataField(QLatin1String(fieldName));
    picker->setFixedWidth(dateWidth(picker));
    return picker;
}

void TfCard::SpeedButton1Click()
{
    // The dialog is looked up by name, and when none is found the click does nothing. The result
    // of exec is not used, so closing the list does not itself change the consignor.
    if (auto *persons = ApplicationComponents::find<QDialog>(QStringLiteral("fFizList")))
        persons->exec();
}
