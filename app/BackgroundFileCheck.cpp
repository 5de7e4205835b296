/*
 * Runs DatabaseFileCheck::inspect on a low-priority thread and acts on its verdict in the main
 * thread. start() ends an earlier check, lowers the stop flag and launches the thread; its
 * finished signal queues a call that looks at the flag and then offers a copy for a damaged file
 * or throws for a read error. The result has no lock and relies on that order: written by the
 * thread, read after it has finished.
 */
#include "BackgroundFileCheck.h"

#include "OpeningCheck.h"
#include "SlotGuard.h"
#include "TApplication.h"

#include "DatabaseFileCheck.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <stdexcept>

namespace {

struct Worker
{
    QPointer<QThread> thread;
    // Atomic because the main thread raises it while inspect(), which is given its address, runs
    // on the worker.
    std::atomic<bool> stopping{false};
    DatabaseFileCheck::Result result; // written by the thread, read once it has finished
};

Worker &worker()
{
    static Worker current;
    return current;
}

void report(const QString &path, QWidget *parent)
{
    const DatabaseFileCheck::Result result = worker().result;
    switch (result.state) {
    case DatabaseFileCheck::State::Damaged:
        OpeningCheck::offerCopyOfOpenDatabase(path, result.message, parent);
        break;
    case DatabaseFileCheck::State::IoError:
        throw std::runtime_error(result.message.toStdString());
    default:
        break; // good, or held by another copy: nothing the clerk must act on
    }
}

} // namespace

void BackgroundFileCheck::start(const QString &databasePath, QWidget *parent)
{
    // stop() leaves the flag raised, so it must come before the reset below; the other way round
    // the new check would begin already stopped.
    stop();
    Worker &w = worker();
    w.stopping = false;
    QThread *thread = QThread::create([databasePath] {
        worker().result = DatabaseFileCheck::inspect(databasePath, DatabaseFileCheck::busyTimeoutMs,
                                                     DatabaseFileCheck::Depth::Pages, &worker().stopping);
    });
    thread->setObjectName(QStringLiteral("FileCheck"));
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // A stop drops the result: the database it speaks of is being replaced or closed.
    QObject::connect(thread, &QThread::finished, qApp, guarded([databasePath, parent = QPointer<QWidget>(parent)] {
        // parent is held by a QPointer, so a window destroyed during the check arrives here as
        // null.
        if (!worker().stopping)
            report(databasePath, parent);
    }), Qt::QueuedConnection);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, thread, [] { stop(); });
    w.thread = thread;
    thread->start(QThread::LowPriority);
}

void BackgroundFileCheck::stop()
{
    // Raised before the wait, which would otherwise last as long as the whole check.
    worker().stopping = true;
    wait();
}

void BackgroundFileCheck::wait()
{
    if (QThread *thread = worker().thread)
        thread->wait();
}
