#pragma once

#include <QDate>
#include <QFrame>

class QCalendarWidget;

// The calendar that drops down under a date picker. A click or Enter chooses a day;
// Esc or a click elsewhere closes it without a choice.
class CalendarPopup : public QFrame
{
    Q_OBJECT

public:
    explicit CalendarPopup(QWidget *parent = nullptr);

    QCalendarWidget *calendar() const { return calendar_; }
    // Shows it under anchor (above when there is no room below), on date or today.
    void showUnder(QWidget *anchor, const QDate &date);

signals:
    void chosen(const QDate &date);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void choose(const QDate &date);

    QCalendarWidget *calendar_;
};
