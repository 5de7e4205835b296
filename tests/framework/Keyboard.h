#pragma once

#include <QString>
#include <Qt>

class QWidget;

// Typing as the user does, into the widget that has the focus. Cyrillic goes one
// character at a time as key events with text (QTest::keyClicks aborts on it).
class Keyboard
{
public:
    static void type(const QString &text);
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The widget that has the focus, once the modal window on top is active again.
    static QWidget *focused();
};
