#include "DatabaseWait.h"

#include <QMutex>

#include <algorithm>

namespace {

QMutex listenerLock;
DatabaseWait::Listener &listener()
{
    static DatabaseWait::Listener instance;
    return instance;
}

} // namespace

void DatabaseWait::setListener(Listener newListener)
{
    const QMutexLocker locked(&listenerLock);
    listener() = std::move(newListener);
}

DatabaseWait::DatabaseWait()
{
    clock_.start();
}

DatabaseWait::~DatabaseWait()
{
    if (told_)
        tell(false);
}

void DatabaseWait::goingOn()
{
    if (!told_ && clock_.elapsed() >= noticeAfterMs) {
        told_ = true;
        tell(true);
    }
}

int DatabaseWait::msUntilNotice() const
{
    return told_ ? 0 : int(std::max<qint64>(0, noticeAfterMs - clock_.elapsed()));
}

// A copy is called, so that the listener may be replaced while a wait on another thread
// tells it something.
void DatabaseWait::tell(bool waiting)
{
    Listener current;
    {
        const QMutexLocker locked(&listenerLock);
        current = listener();
    }
    if (current)
        current(waiting);
}
