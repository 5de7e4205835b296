#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

// Acts in modal windows the way a user would, from a timer, so that a test can run
// code that waits in a modal dialog or message box.
class ModalDriver
{
public:
    // Calls act with the next modal window other than except, once it is shown.
    static void whenShown(std::function<void(QWidget *)> act, QWidget *except = nullptr);
    // Answers the next message box (other than except) with button; text receives
    // what it said.
    static void answerMessageBox(QString *text, QMessageBox::StandardButton button = QMessageBox::Ok,
                                 QWidget *except = nullptr);
    // Forgets every act not done yet, so that none can act in the next test.
    static void cancelPending();
};
