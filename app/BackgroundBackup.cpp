/*
 * Runs DailyBackup::run on a low-priority thread and keeps the outcome, a copy path or an error
 * text, in one Worker shared by the whole process. start() waits out the previous run, clears the
 * outcome and launches the thread; when that ends, a queued call passes any error text to
 * TApplication::handleException. The mutex guards the two strings but not the thread pointer, so
 * start() and wait() are to be called from one thread.
 */
#include "BackgroundBackup.h"

#include "TApplication.h"

#include "DailyBackup.h"

#include <QCoreApplication>
#include <QMutex>
#include <QPointer>
#include <QThread>

#include <stdexcept>

namespace {

struct Worker
{
    // Turns null once deleteLater has destroyed the finished thread, so wait() then has nothing to
    // wait for.
    QPointer<QThread> thread;
    QMutex mutex;
    QString copy;
    QString error;
};

Worker &worker()
{
    static Worker current;
    return current;
}

void runCopy(const QString &databasePath, const QString &folder, const QDateTime &now)
{
    Worker &w = worker();
    QString copy;
    QString error;
    // An exception must not leave a thread's function, so the failure travels to the main thread
    // as text.
    try {
        copy = DailyBackup::run(databasePath, folder, now);
    } catch (const std::exception &failure) {
        error = QStringLiteral("Ежедневная резервная копия базы данных не создана:\n")
              + QString::fromUtf8(failure.what());
    }
    // Locked after the copying, so lastCopy() and lastError() are not held up while it runs.
    const QMutexLocker lock(&w.mutex);
    w.copy = copy;
    w.error = error;
}

void reportFailure()
{
    const QString error = BackgroundBackup::lastError();
    if (!error.isEmpty())
        TApplication::handleException(std::make_exception_ptr(std::runtime_error(error.toStdString())));
}

} // namespace

void BackgroundBackup::start(const QString &databasePath, const QString &folder, const QDateTime &now)
{
    // Both runs would write to the same Worker; an earlier one still going could fill the strings
    // cleared below.
    wait();
    Worker &w = worker();
    {
        const QMutexLocker lock(&w.mutex);
        w.copy.clear();
        w.error.clear();
    }
    QThread *thread = QThread::create(runCopy, databasePath, folder, now);
    thread->setObjectName(QStringLiteral("DailyBackup"));
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    QObject::connect(thread, &QThread::finished, qApp, reportFailure, Qt::QueuedConnection);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, thread, [thread] { thread->wait(); });
    w.thread = thread;
    thread->start(QThread::LowPriority);
}

void BackgroundBackup::wait()
{
    if (QThread *thread = worker().thread)
        thread->wait();
}

QString BackgroundBackup::lastCopy()
{
    Worker &w = worker();
    const QMutexLocker lock(&w.mutex);
    return w.copy;
}

QString BackgroundBackup::lastError()
{
    Worker &w = worker();
    const QMutexLocker lock(&w.mutex);
    return w.error;
}
