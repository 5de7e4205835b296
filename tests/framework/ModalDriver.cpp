/*
 * Polls with timers for a modal window and acts in it, so the act must be scheduled before the
 * call that blocks in the window. The timers run in that window's own event loop. Those still
 * waiting are kept in one shared list, which is how cancelPending() finds them.
 */
#include "ModalDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace {

constexpr int pollMs = 10;
// 1000 polls of 10 ms make about 10 seconds, after which the timer goes away without calling act.
constexpr int maxPolls = 1000; // gives up rather than hang a test that went wrong

// Finished timers delete themselves; QPointer then turns null, and cancelPending() skips them.
QList<QPointer<QTimer>> &pending()
{
    static QList<QPointer<QTimer>> timers;
    return timers;
}

} // namespace

void ModalDriver::whenShown(std::function<void(QWidget *)> act, QWidget *except)
{
    auto *timer = new QTimer(qApp);
    pending().append(timer);
    auto polls = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act, polls, except] {
        QWidget *modal = QApplication::activeModalWidget();
        const bool other = modal && modal->isVisible() && modal != except;
        if (!other && ++*polls < maxPolls)
            return;
        // Stopped before act runs, because act may open a window with its own event loop, where
        // this timer would fire again.
        timer->stop();
        timer->deleteLater();
        if (other)
            act(modal);
    });
    timer->start(pollMs);
}

void ModalDriver::answerMessageBox(QString *text, QMessageBox::StandardButton button, QWidget *except)
{
    whenShown(
        [text, button](QWidget *window) {
            auto *box = qobject_cast<QMessageBox *>(window);
            if (!box)
                return;
            if (text)
                *text = box->text();
            // If the box lacks the wanted button it is rejected, so the waiting code still
            // continues.
            if (QAbstractButton *answer = box->button(button))
                answer->click();
            else
                box->reject();
        },
        except);
}

void ModalDriver::cancelPending()
{
    for (const QPointer<QTimer> &timer : pending()) {
        if (timer) {
            timer->stop();
            timer->deleteLater();
        }
    }
    pending().clear();
}
