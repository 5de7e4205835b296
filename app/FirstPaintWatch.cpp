/*
 * Holds a step back until a window or one of its children paints, or until longestWaitMs has
 * passed. Both ways end in runOnce(), which empties step_ so that the step runs once. The watch is
 * a child of the window, so a window destroyed earlier takes the step with it.
 */
#include "FirstPaintWatch.h"

#include "SlotGuard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int longestWaitMs = 1000; // a minimised or hidden window paints nothing

} // namespace

void FirstPaintWatch::then(QWidget *window, std::function<void()> step)
{
    if (!window) {
        step();
        return;
    }
    new FirstPaintWatch(window, std::move(step));
}

FirstPaintWatch::FirstPaintWatch(QWidget *window, std::function<void()> step)
    : QObject(window), window_(window), step_(std::move(step))
{
    // Set on the application because a child's paint event goes to the child, not to the window.
    qApp->installEventFilter(this);
    QTimer::singleShot(longestWaitMs, this, guarded([this] { runOnce(); }));
}

bool FirstPaintWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && watched->isWidgetType()
        && (watched == window_ || window_->isAncestorOf(static_cast<QWidget *>(watched)))) {
        qApp->removeEventFilter(this);
        // Queued behind the rest of the painting.
        QTimer::singleShot(0, this, guarded([this] { runOnce(); }));
    }
    return false;
}

void FirstPaintWatch::runOnce()
{
    qApp->removeEventFilter(this);
    if (step_) {
        // Emptied before the call, so the other timer finds nothing even if the step runs an event
        // loop.
        const std::function<void()> step = std::exchange(step_, nullptr);
        deleteLater();
        step();
    }
}
