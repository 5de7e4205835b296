/*
 * Sorts key presses into scans and typing by the time between them. eventFilter() picks out the
 * presses that reach the focused control of the window, and keyPress() collects digits in held_
 * until they are either announced by scanned() or sent on by release(). While release() sends,
 * releasing_ keeps the filter from catching the same keys again.
 */
#include "ScannerBurst.h"

#include "SlotGuard.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QWidget>

namespace {

// The keypad's digits and Enter count as the others do.
constexpr Qt::KeyboardModifiers plainKeys = Qt::KeypadModifier;

qint64 keyTime(const QKeyEvent &event)
{
    static QElapsedTimer sinceStart = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return event.timestamp() != 0 ? qint64(event.timestamp()) : sinceStart.elapsed();
}

} // namespace

ScannerBurst::ScannerBurst(QWidget *window, QObject *parent) : QObject(parent), window_(window), clock_(keyTime)
{
    // The real time may run a little behind the keys' own times when the program is busy.
    releaseTimer_.setSingleShot(true);
    releaseTimer_.setInterval(maxGap + 20);
    connect(&releaseTimer_, &QTimer::timeout, this, &ScannerBurst::release);
    qApp->installEventFilter(this);
}

ScannerBurst::~ScannerBurst()
{
    qApp->removeEventFilter(this);
}

void ScannerBurst::setClock(Clock clock)
{
    clock_ = std::move(clock);
}

QString ScannerBurst::held() const
{
    QString digits;
    for (const HeldKey &key : held_)
        digits += key.text;
    return digits;
}

void ScannerBurst::release()
{
    releaseTimer_.stop();
    // The list is emptied before sending, so a control that causes another release() while it
    // handles a key cannot get the digits twice.
    const QList<HeldKey> keys = std::exchange(held_, {});
    const QScopedValueRollback<bool> releasing(releasing_, true);
    for (const HeldKey &key : keys) {
        // The control may have been destroyed while its digit was held; the digit is then dropped.
        if (!key.target)
            continue;
        QKeyEvent press(QEvent::KeyPress, key.key, key.modifiers, key.text);
        QApplication::sendEvent(key.target, &press);
    }
}

bool ScannerBurst::eventFilter(QObject *watched, QEvent *event)
try {
    if (event->type() != QEvent::KeyPress || releasing_ || !watched->isWidgetType())
        return false;
    auto *target = static_cast<QWidget *>(watched);
    // A key goes up to the parents when the control leaves it: only its first receiver counts.
    if (target != QApplication::focusWidget() || !inWindow(target))
        return false;
    return keyPress(target, static_cast<QKeyEvent *>(event));
} catch (...) {
    return eventFailed(event);
}

bool ScannerBurst::keyPress(QWidget *target, QKeyEvent *event)
{
    const qint64 at = clock_(*event);
    const qint64 gap = at - lastKeyAt_;
    // With keys at 1000, 1015 and 1070 ms, the second joins the first (gap 15), while the third
    // (gap 55) has both released before it is looked at. A negative gap also breaks the run.
    const bool closeBehind = !held_.isEmpty() && gap >= 0 && gap <= maxGap;
    if (!closeBehind)
        release();
    lastKeyAt_ = at;

    // A key held down repeats fast enough to look like a scan, so repeats are not collected.
    if (isDigit(event) && !event->isAutoRepeat()) {
        held_.append({target, event->key(), event->modifiers(), event->text()});
        // Starting a running timer begins its interval anew, so it counts from the latest digit.
        releaseTimer_.start();
        return true;
    }
    if (isEnter(event) && closeBehind && held_.size() >= minDigits) {
        releaseTimer_.stop();
        const QString digits = held();
        // Cleared before the signal, so a slot that runs events or calls release() finds no digits
        // of this scan.
        held_.clear();
        emit scanned(digits);
        return true;
    }
    // Enter after only five digits ends here: the five are sent first, then the filter lets Enter
    // through.
    release();
    return false;
}

bool ScannerBurst::inWindow(const QWidget *target) const
{
    return window_ && target->window() == window_;
}

bool ScannerBurst::isDigit(const QKeyEvent *event)
{
    const QString text = event->text();
    return (event->modifiers() & ~plainKeys) == Qt::NoModifier && text.size() == 1 && text[0] >= QLatin1Char('0')
           && text[0] <= QLatin1Char('9');
}

// A scanner may end its code with a line feed in place of Enter.
bool ScannerBurst::isEnter(const QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
                       || event->text() == QLatin1String("\n") || event->text() == QLatin1String("\r");
    return enter && (event->modifiers() & ~plainKeys) == Qt::NoModifier;
}
