#pragma once

#include "TxlReport.h"

// rDVozvrat: the act of withdrawal of an article from sale (its return to the
// consignor), for the current return of the current article. Its data sources are the
// shared queries qDVozvrat (the return), qConst (the store and its staff) and qTovar
// (the article, qTovarTek); its parameters the price and the total in words (Sum1,
// Sum2) and the card's number and date (Id, DateZ).
class ReturnActReport : public TxlReport
{
    Q_OBJECT

public:
    explicit ReturnActReport(QObject *parent = nullptr);

    // The returns pane's print command: the parameters in their order, then the act.
    // Returns the workbook written.
    QString FrameM5_ReportClick();
    // The returns pane's template command.
    void FrameM5_EditClick();
};
