/*
 * Sends key events to widgets in two ways: to whatever has the focus, as a user's typing would go,
 * or straight to a given widget. The focus variants go through focused(), which first gets the top
 * modal window active, and they send nothing if no widget has the focus.
 */
#include "Keyboard.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

void Keyboard::type(const QString &text)
{
    for (const QChar character : text) {
        // Looked up anew for each character, since a key may move the focus or open a window.
        QWidget *target = focused();
        if (!target)
            return;
        if (character.unicode() < 128) {
            QTest::keyClick(target, char(character.unicode()));
            continue;
        }
        QTest::sendKeyEvent(QTest::Press, target, Qt::Key_unknown, QString(character), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, target, Qt::Key_unknown, QString(character), Qt::NoModifier);
    }
}

void Keyboard::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (QWidget *target = focused())
        QTest::keyClick(target, key, modifiers);
}

void Keyboard::type(QWidget *widget, const QString &text)
{
    // The key code is the capital letter's: a goes as Qt::Key_A with the text "a".
    for (const QChar c : text)
        press(widget, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

void Keyboard::press(QWidget *widget, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QTest::sendKeyEvent(QTest::Press, widget, Qt::Key(key), text, modifiers);
    QTest::sendKeyEvent(QTest::Release, widget, Qt::Key(key), text, modifiers);
}

// Without a window manager nothing activates the window under a nested modal window
// that closed: the test does, as a window manager would, and waits for its focus.
QWidget *Keyboard::focused()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && !modal->isActiveWindow()) {
        modal->activateWindow();
        if (!QTest::qWaitForWindowActive(modal))
            qWarning("Keyboard: the modal window did not become active");
    }
    QWidget *target = QApplication::focusWidget();
    if (!target)
        qWarning("Keyboard: no widget has the focus");
    return target;
}
