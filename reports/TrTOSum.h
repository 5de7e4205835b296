#pragma once

#include "TfReport.h"

// rTOSum, "Товарный отчет (итоги)": the goods report totalled per card (saved query rTOSum).
class TrTOSum : public TfReport
{
    Q_OBJECT

public:
    explicit TrTOSum(QWidget *parent = nullptr);

    TwwDBDateTimePicker *pDate1;
    TwwDBDateTimePicker *pDate2;
    Dataset *sp1;

    // Builds the workbook of the period; returns the file written.
    QString _bReportClick();
};
