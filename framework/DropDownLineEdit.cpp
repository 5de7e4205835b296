/*
 * Puts a drop-down button inside a line edit and routes the button, F4 and Alt+Down to one toggle.
 * Derived classes supply the list itself through dropDown, closeUp and isDroppedDown; this class
 * keeps the button placed and the focus on the edit.
 */
#include "DropDownLineEdit.h"

#include "SlotGuard.h"

#include <QKeyEvent>
#include <QStyle>
#include <QToolButton>

DropDownLineEdit::DropDownLineEdit(QWidget *parent) : QLineEdit(parent), button_(new QToolButton(this))
{
    button_->setArrowType(Qt::DownArrow);
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setCursor(Qt::ArrowCursor);
    connect(button_, &QToolButton::clicked, this, guarded(this, &DropDownLineEdit::toggleDropDown));
    placeButton();
}

bool DropDownLineEdit::buttonTransparent() const
{
    return button_->autoRaise();
}

void DropDownLineEdit::setButtonTransparent(bool transparent)
{
    button_->setAutoRaise(transparent);
}

void DropDownLineEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    placeButton();
}

void DropDownLineEdit::keyPressEvent(QKeyEvent *event)
try {
    const bool f4 = event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier;
    const bool altDown = event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier);
    if (f4 || altDown) {
        toggleDropDown();
        return;
    }
    QLineEdit::keyPressEvent(event);
} catch (...) {
    // Exceptions must not travel out through Qt's event dispatch, so they end here.
    eventFailed(event);
}

void DropDownLineEdit::toggleDropDown()
{
    if (isDroppedDown()) {
        closeUp();
        return;
    }
    // The button refuses the focus, so a click on it leaves the focus elsewhere; the edit takes it
    // before opening.
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    dropDown();
}

void DropDownLineEdit::placeButton()
{
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int side = qMax(0, height() - 2 * frame);
    const int width = qMax(side, 16);
    button_->setGeometry(QLineEdit::width() - frame - width, frame, width, side);
    // The right margin keeps typed text from running beneath the button. With a height of 24 and a
    // frame of 2 the button is 20 by 20, and 20 pixels are reserved.
    setTextMargins(0, 0, width, 0);
}
