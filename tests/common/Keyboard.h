#pragma once

#include <QString>
#include <Qt>

class QWidget;

// Typing as the user does. Cyrillic goes one character at a time as key events with text
// (QTest::keyClicks aborts on it).
class Keyboard
{
public:
    // Into the widget that has the focus.
    static void type(const QString &text);
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Straight to the widget, each character as the key that carries it.
    static void type(QWidget *widget, const QString &text);
    static void press(QWidget *widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                      const QString &text = QString());
    // The widget that has the focus, once the modal window on top is active again.
    static QWidget *focused();
};
