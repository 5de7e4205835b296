#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QWidget;

// Plays the user in modal windows, so that a test can run code that waits in a message
// box or a modal dialog. A test says beforehand which windows will come and what to do
// in each; a poll of the event loop does it once the window shows. Every expectation
// belongs to the test function (and data row) that made it and is dropped when the next
// one starts.
//
// In the tests (VelmarTestMain.h turns this on) a modal window that nobody expects fails
// the running test at once, names the window and closes it, so that it cannot hold the
// test until CTest's time-out.
class Modals
{
public:
    // What a message box showed, and how it was answered.
    struct Box
    {
        QString text;
        QString caption;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QStringList buttons;
        QMessageBox::StandardButton answer = QMessageBox::NoButton;
        QString details; // what waits under the box's details button
    };

    // The next message box is answered with button. A box without that button fails
    // the test and is refused (No, else Cancel, else OK).
    static void answerBox(QMessageBox::StandardButton button = QMessageBox::Ok);
    // The next message box goes to act, which answers it.
    static void onNextBox(std::function<void(QMessageBox *)> act);
    // Every message box that nothing else expects is answered with button, else (when
    // the box lacks it) refused.
    static void answerEveryBox(QMessageBox::StandardButton button = QMessageBox::Ok);

    // The next modal window that is not a message box goes to act, once it is active.
    static void onNextDialog(std::function<void(QWidget *)> act);
    // Runs step once window is shown modal and active.
    static void whenShown(QWidget *window, std::function<void()> step);
    // Every modal dialog that nothing else expects goes to act.
    static void onEveryDialog(std::function<void(QDialog *)> act);

    // A window given to an act and still open when the act returns is closed (a dialog
    // rejected, a box refused), so that a step that went wrong cannot hang the test.

    // The message boxes answered in this test function, in order.
    static QList<Box> boxes();
    // Their texts.
    static QStringList texts();
    // The last of them; an empty Box when there was none.
    static Box lastBox();
    // Every box text is appended to journal as well (a list kept by the test beside other
    // events), until the test function ends or this is called with nullptr.
    static void journalInto(QStringList *journal);

    // Forgets the expectations, the standing answers, the boxes and the journal.
    static void reset();

    // An unexpected modal window fails the running test (tests' main turns this on).
    static void failOnUnexpected();
};
