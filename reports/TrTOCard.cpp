/*
 * Sets up the period report that reads the saved query rTO. The constructor supplies date pickers,
 * query and template to the base class, and the button's handler passes query and dates to
 * buildReport.
 */
#include "TrTOCard.h"

#include "Dataset.h"
#include "SlotGuard.h"
#include "TwwDBDateTimePicker.h"
#include "TxlReport.h"

#include <QPushButton>

TrTOCard::TrTOCard(QWidget *parent) : TfReport(parent)
{
    setWindowTitle(QStringLiteral("Товарный отчет"));
    createPeriod(pDate1, pDate2);
    sp1 = createQuery(this, "sp1", {QStringLiteral("Select *"), QStringLiteral("From rTO")});
    _r->XLSTemplate = QStringLiteral("xlReports/Товарный отчет.xlsx");
    connect(_bReport, &QPushButton::clicked, this, guarded([this](bool) { _bReportClick(); }));
}

QString TrTOCard::_bReportClick()
{
    return buildReport(sp1, pDate1->date(), pDate2->date());
}
