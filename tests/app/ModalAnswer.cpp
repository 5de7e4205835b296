/*
 * Waits for a modal window by polling from single-shot timers, which still fire inside a dialog's
 * own event loop, and hands the window to a callback. Each poll schedules the next until a window
 * is found, the attempts run out or the wait is cancelled.
 */
#include "ModalAnswer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace {

constexpr int pollMs = 10;
constexpr int attempts = 1000; // gives up after about ten seconds

int generation = 0;

void poll(std::function<void(QWidget *)> act, QPointer<QWidget> except, int left, int of)
{
    // A wait begun before cancelPending() carries an older number and ends here.
    if (of != generation)
        return;
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal != except.data() && modal->isVisible()) {
        act(modal);
        return;
    }
    if (left > 0)
        QTimer::singleShot(pollMs, [=] { poll(act, except, left - 1, of); });
}

} // namespace

void ModalAnswer::next(std::function<void(QWidget *)> act, QWidget *except)
{
    // Becomes null if the window is destroyed during the wait, so no dangling pointer is compared.
    QPointer<QWidget> guard(except);
    const int of = generation;
    QTimer::singleShot(pollMs, [=] { poll(act, guard, attempts, of); });
}

void ModalAnswer::cancelPending()
{
    ++generation;
}

void ModalAnswer::messageBox(QMessageBox::StandardButton button, Box *box)
{
    next([=](QWidget *modal) {
        auto *message = qobject_cast<QMessageBox *>(modal);
        if (!message) {
            qWarning("ModalAnswer: expected a message box, found %s", modal->metaObject()->className());
            modal->close();
            return;
        }
        box->shown = true;
        box->text = message->text();
        box->caption = message->windowTitle();
        box->icon = message->icon();
        for (QAbstractButton *b : message->buttons())
            box->buttons.append(b->text());
        // A box without the requested button is rejected, so it doesn't keep blocking the test.
        if (QAbstractButton *b = message->button(button))
            b->click();
        else
            message->reject();
    }, QApplication::activeModalWidget());
}
