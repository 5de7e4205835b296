/*
 * Sends each key's press and release to the widget; a letter's key code is its upper-case code
 * unit, so й goes as 0x0419.
 */
#include "TypeKeys.h"

#include <QTest>

void TypeKeys::press(QWidget *widget, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QTest::sendKeyEvent(QTest::Press, widget, Qt::Key(key), text, modifiers);
    QTest::sendKeyEvent(QTest::Release, widget, Qt::Key(key), text, modifiers);
}

void TypeKeys::type(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        press(widget, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}
