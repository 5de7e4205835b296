/*
 * Sets up a period report that picks rows of qTovar by the date of their card; the base class
 * provides the dialog and the report run.
 */
#include "TrTOCardPrihod.h"

#include "Dataset.h"
#include "SlotGuard.h"
#include "TwwDBDateTimePicker.h"
#include "TxlReport.h"

#include <QPushButton>

TrTOCardPrihod::TrTOCardPrihod(QWidget *parent) : TfReport(parent)
{
    setWindowTitle(QStringLiteral("Товарный отчет (приход)"));
    createPeriod(pDate1, pDate2);
    // The parameter names must match those buildReport sets. Between includes both end dates.
    q1 = createQuery(this, "q1", {QStringLiteral("Select qTovar.* "), QStringLiteral("from qTovar, Card"), QStringLiteral("Where (qTovar.Id_Card=Card.Id)"), QStringLiteral("And (Card.DateZ Between :pDate1 and :pDate2)")});
    _r->XLSTemplate = QStringLiteral("xlReports/Товарный отчет (приход).xlsx");
    connect(_bReport, &QPushButton::clicked, this, guarded([this](bool) { _bReportClick(); }));
}

QString TrTOCardPrihod::_bReportClick()
{
    return buildReport(q1, pDate1->date(), pDate2->date());
}
