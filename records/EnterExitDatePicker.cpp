#include "EnterExitDatePicker.h"

#include <QApplication>
#include <QFocusEvent>

EnterExitDatePicker::EnterExitDatePicker(QWidget *parent) : TwwDBDateTimePicker(parent) {}

void EnterExitDatePicker::focusInEvent(QFocusEvent *event)
{
    TwwDBDateTimePicker::focusInEvent(event);
    if (leavesControl(event))
        emit entered();
}

void EnterExitDatePicker::focusOutEvent(QFocusEvent *event)
{
    TwwDBDateTimePicker::focusOutEvent(event);
    // A date that is not a date brings the focus straight back: the user has not left.
    if (leavesControl(event) && QApplication::focusWidget() != this)
        emit exited(event->reason());
}
