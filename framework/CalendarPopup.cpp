/*
 * Wraps a Qt calendar in a pop-up frame and turns a picked day into one signal. showUnder selects
 * the date, sizes and places the frame, then gives the calendar the focus; a click or Enter there
 * ends in choose, which closes the pop-up and emits chosen.
 */
#include "CalendarPopup.h"

#include "ProgramClock.h"
#include "SlotGuard.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

CalendarPopup::CalendarPopup(QWidget *parent) : QFrame(parent, Qt::Popup), calendar_(new QCalendarWidget(this))
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(calendar_);
    calendar_->setGridVisible(true);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    connect(calendar_, &QCalendarWidget::clicked, this, guarded(this, &CalendarPopup::choose));
    connect(calendar_, &QCalendarWidget::activated, this, guarded(this, &CalendarPopup::choose));
}

void CalendarPopup::showUnder(QWidget *anchor, const QDate &date)
{
    calendar_->setSelectedDate(date.isValid() ? date : ProgramClock::today());
    // Sizing comes first because the placement below reads width() and height().
    adjustSize();
    QPoint at = anchor->mapToGlobal(QPoint(0, anchor->height()));
    if (const QScreen *screen = anchor->screen()) {
        const QRect available = screen->availableGeometry();
        if (at.y() + height() > available.bottom())
            at.setY(anchor->mapToGlobal(QPoint(0, 0)).y() - height());
        // qMax keeps the upper bound from falling below the left edge when the pop-up is wider
        // than the screen, as qBound needs ordered bounds.
        at.setX(qBound(available.left(), at.x(), qMax(available.left(), available.right() - width())));
    }
    move(at);
    show();
    calendar_->setFocus(Qt::PopupFocusReason);
}

void CalendarPopup::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QFrame::keyPressEvent(event);
}

void CalendarPopup::choose(const QDate &date)
{
    // Hidden first, so receivers of chosen run with the pop-up already closed.
    hide();
    emit chosen(date);
}
