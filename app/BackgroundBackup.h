#pragma once

#include <QDateTime>
#include <QString>

class QThread;

// The day's copy, taken on a worker thread with its own read-only connection so that
// the start is not held up by a large file (DailyBackup copies in one step, then checks
// the copy with integrity_check, which takes the longest and locks nothing). A failure is
// reported through the program-wide error report once the worker ends.
class BackgroundBackup
{
public:
    // Starts the day's copy of the database into folder, as of now.
    static void start(const QString &databasePath, const QString &folder, const QDateTime &now);
    // Waits until a copy under way has ended (before a restore, and at the program's end).
    static void wait();
    // The copy the last worker took (empty when the day had one) and its failure.
    static QString lastCopy();
    static QString lastError();
};
