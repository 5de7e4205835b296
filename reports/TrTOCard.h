#pragma once

#include "TfReport.h"

// rTOCard, "Товарный отчет": every article of the cards dated within the period with its sales, returns, markdowns, stock and commission (saved query rTO).
class TrTOCard : public TfReport
{
    Q_OBJECT

public:
    explicit TrTOCard(QWidget *parent = nullptr);

    TwwDBDateTimePicker *pDate1;
    TwwDBDateTimePicker *pDate2;
    Dataset *sp1;

    // Builds the workbook of the period; returns the file written.
    QString _bReportClick();
};
