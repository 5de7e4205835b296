#pragma once

#include <QDate>
#include <QDialog>

class TwwDBDateTimePicker;

// The period of the commission agent's report: two dates, from the first day of this
// year to today when first shown; "Просмотр" accepts, "Закрыть" rejects.
class TfOtchetPeriod : public QDialog
{
    Q_OBJECT

public:
    explicit TfOtchetPeriod(QWidget *parent = nullptr);

    TwwDBDateTimePicker *pDate1;
    TwwDBDateTimePicker *pDate2;

    QDate first() const;
    QDate last() const;
};
