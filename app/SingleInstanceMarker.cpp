#include "SingleInstanceMarker.h"

#include <QDir>

SingleInstanceMarker::SingleInstanceMarker(const QString &directory, const QString &name)
    : lock_(QDir(directory).filePath(name + QStringLiteral(".lock")))
{
    // Only a lock whose process is gone is stale; a copy that has been running
    // for days still counts, however old its lock.
    lock_.setStaleLockTime(0);
}

SingleInstanceMarker::State SingleInstanceMarker::create()
{
    if (lock_.tryLock(0))
        return State::Created;
    return lock_.error() == QLockFile::LockFailedError ? State::AlreadyExists : State::Failed;
}
