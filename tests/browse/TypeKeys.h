#pragma once

#include <QString>
#include <Qt>

class QWidget;

// Keys for widget tests. QTest's own key clicks abort on Cyrillic letters, so letters go
// one press and release at a time with their text.
class TypeKeys
{
public:
    static void press(QWidget *widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                      const QString &text = QString());
    // Types text character by character, as the keyboard would.
    static void type(QWidget *widget, const QString &text);
};
