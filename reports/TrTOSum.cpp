/*
 * Sets up the period report that reads the saved query rTOSum; the constructor prepares pickers,
 * query and template, and each click on the report button runs buildReport with the dates then
 * chosen.
 */
#include "TrTOSum.h"

#include "Dataset.h"
#include "SlotGuard.h"
#include "TwwDBDateTimePicker.h"
#include "TxlReport.h"

#include <QPushButton>

TrTOSum::TrTOSum(QWidget *parent) : TfReport(parent)
{
    setWindowTitle(QStringLiteral("Товарный отчет (итоги)"));
    createPeriod(pDate1, pDate2);
    sp1 = createQuery(this, "sp1", {QStringLiteral("Select *"), QStringLiteral("From rTOSum")});
    _r->XLSTemplate = QStringLiteral("xlReports/Товарный отчет (итоги).xlsx");
    connect(_bReport, &QPushButton::clicked, this, guarded([this](bool) { _bReportClick(); }));
}

QString TrTOSum::_bReportClick()
{
    return buildReport(sp1, pDate1->date(), pDate2->date());
}
