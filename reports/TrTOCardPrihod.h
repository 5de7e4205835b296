#pragma once

#include "TfReport.h"

// rTOCardPrihod, "Товарный отчет (приход)": the goods received on the cards dated within the period (qTovar joined with Card).
class TrTOCardPrihod : public TfReport
{
    Q_OBJECT

public:
    explicit TrTOCardPrihod(QWidget *parent = nullptr);

    TwwDBDateTimePicker *pDate1;
    TwwDBDateTimePicker *pDate2;
    Dataset *q1;

    // Builds the workbook of the period; returns the file written.
    QString _bReportClick();
};
