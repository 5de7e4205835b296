#pragma once

#include "DataAwareControl.h"
#include "DropDownLineEdit.h"

#include <QDate>
#include <QPointer>

class CalendarPopup;

// The data-aware date picker: a date typed as text or chosen from a calendar that
// drops down, or nothing. It shows dates in its display format ("DD.MM.YYYY"; empty
// means the locale's short date, which the start-up replaces) and reads two-digit
// years from 1950 to 2049. Text that is not a date is refused when the user leaves.
class TwwDBDateTimePicker : public DropDownLineEdit, public DataAwareControl
{
    Q_OBJECT

public:
    explicit TwwDBDateTimePicker(QWidget *parent = nullptr);

    FieldDataLink *dataLink() const override { return link_; }
    void updateRecord() override;

    QString displayFormat() const { return displayFormat_; }
    void setDisplayFormat(const QString &format);

    // The date typed or chosen; invalid when the text is empty or not a date.
    QDate date() const;
    void setDate(const QDate &date);

    void dropDown() override;
    void closeUp() override;
    bool isDroppedDown() const override;

signals:
    // The text changed, typed, chosen or set by the program.
    void changed();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showField();
    void showDate(const QDate &date);
    void choose(const QDate &date);
    // The date of the text; throws SqlError for text that is not a date.
    QDate typedDate() const;
    void commitText();

    FieldDataLink *link_;
    QString displayFormat_;
    QPointer<CalendarPopup> popup_;
};
