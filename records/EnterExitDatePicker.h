#pragma once

#include "TwwDBDateTimePicker.h"

// A date picker that says when the user enters it and when the user leaves it, after
// it has handed what was typed to its field. Focus that only goes to another window or
// to the picker's own calendar for a while, and comes back from there, is neither.
class EnterExitDatePicker : public TwwDBDateTimePicker
{
    Q_OBJECT

public:
    explicit EnterExitDatePicker(QWidget *parent = nullptr);

signals:
    void entered();
    // reason tells how the focus went (a mouse press on another control, Tab, ...).
    void exited(Qt::FocusReason reason);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};
