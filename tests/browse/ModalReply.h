#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>

#include <functional>

class QDialog;

// Answers modal windows from a timer, the way a user would, so that a test can run code
// that waits in one. Every message box is recorded and answered with the chosen button;
// another modal dialog goes to the handler given for it.
class ModalReply
{
public:
    struct Box
    {
        QString text;
        QString caption;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
    };

    static void answerBoxes(QMessageBox::StandardButton button);
    static void onDialog(std::function<void(QDialog *)> handler);
    // The message boxes shown since the last reset.
    static QList<Box> boxes();
    static void reset();

private:
    static void poll();
};
