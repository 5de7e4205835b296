#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

// Answers the next modal window from a timer, the way a user would, so that a
// test can run code that waits in a modal dialog.
class ModalAnswer
{
public:
    // Calls act with the next modal window that is not except, once it shows.
    static void next(std::function<void(QWidget *)> act, QWidget *except = nullptr);

    // Forgets every answer not given yet, so that it cannot answer a window of
    // the next test.
    static void cancelPending();

    // What a message box showed, and the button that answered it.
    struct Box
    {
        bool shown = false;
        QString text;
        QString caption;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QStringList buttons;
    };

    // Answers the next message box with button; box (kept alive by the caller)
    // receives what it showed.
    static void messageBox(QMessageBox::StandardButton button, Box *box);
};
