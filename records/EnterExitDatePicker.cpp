#include "EnterExitDatePicker.h"

#include "SlotGuard.h"

#include <QApplication>
#include <QFocusEvent>

EnterExitDatePicker::EnterExitDatePicker(QWidget *parent) : TwwDBDateTimePicker(parent) {}

void EnterExitDatePicker::focusInEvent(QFocusEvent *event)
try {
    TwwDBDateTimePicker::focusInEvent(event);
    if (leavesControl(event))
        emit entered();
} catch (...) {
    eventFailed(event);
}

void EnterExitDatePicker::focusOutEvent(QFocusEvent *event)
try {
    TwwDBDateTimePicker::focusOutEvent(event);
    // A date that is not a date brings the focus straight back: the user has not left.
    if (leavesControl(event) && QApplication::focusWidget() != this)
        emit exited(event->reason());
} catch (...) {
    eventFailed(event);
}
