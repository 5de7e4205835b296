/*
 * Copies SQLite databases with the engine's online backup and checks each result before accepting
 * it. copy() writes into a PrivateFile's part and commits it after a full check, copyFile() does
 * the same from a path, and copyOver() writes into an existing database. They share runBackup()
 * for the pages and checkReporting() for the verdict, where the text "ok" alone means success. The
 * naming helpers define where copies lie and what they are called, which the rotation depends on.
 */
#include "DatabaseBackup.h"

#include "PrivateFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sqlite3.h>

#include <stdexcept>

namespace {

constexpr int busyPauseMs = 20;
constexpr int busyLimitMs = 10000;

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

sqlite3 *openFile(const QString &path, int flags)
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    // SQLite may hand back a handle even when opening fails. Its message is copied out before the
    // close that frees it, and closing a null handle does nothing.
    if (rc != SQLITE_OK) {
        const QString reason = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        fail(QStringLiteral("Не удалось открыть файл %1:\n%2").arg(path, reason));
    }
    // Lets SQLite itself wait up to 5 seconds for a lock before it reports the file as busy.
    sqlite3_busy_timeout(db, 5000);
    return db;
}

// Runs the backup in steps; the source stays readable by others between them. A file
// that stays locked for longer than busyLimitMs ends the copy with SQLITE_BUSY.
int runBackup(sqlite3 *source, sqlite3 *target, const DatabaseBackup::Progress &progress, int pagesPerStep)
{
    sqlite3_backup *backup = sqlite3_backup_init(target, "main", source, "main");
    // A failed start leaves its error on the target connection, not on the source.
    if (!backup)
        return sqlite3_errcode(target);
    int rc = SQLITE_OK;
    QElapsedTimer busy;
    do {
        rc = sqlite3_backup_step(backup, pagesPerStep);
        // Reports pages done and pages in total: after the first step of 100 on a source of 1000
        // pages, that is 100 and 1000.
        if (progress)
            progress(sqlite3_backup_pagecount(backup) - sqlite3_backup_remaining(backup),
                     sqlite3_backup_pagecount(backup));
        // Any other result ends the current wait, so the limit applies to one unbroken stretch of
        // locking. The continue goes to the loop's condition, which repeats after SQLITE_OK and
        // leaves on SQLITE_DONE or an error.
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) {
            busy.invalidate();
            continue;
        }
        if (!busy.isValid())
            busy.start();
        else if (busy.elapsed() > busyLimitMs)
            break;
        QThread::msleep(busyPauseMs);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    // Needed on every way out of the loop: it frees the backup and, if the copy did not finish,
    // rolls back the open write on the target.
    sqlite3_backup_finish(backup);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The check of a large copy takes longer than the copy: while it runs, progress is
// told every so many steps of the engine that the copy is whole, so that a progress
// window stays painted and can say that the copy is being checked.
QString checkReporting(sqlite3 *db, const char *pragma, const DatabaseBackup::Progress &progress)
{
    if (!progress)
        return DatabaseBackup::check(db, pragma);
    constexpr int stepsBetweenReports = 200000;
    sqlite3_progress_handler(
        db, stepsBetweenReports,
        [](void *callback) {
            (*static_cast<const DatabaseBackup::Progress *>(callback))(DatabaseBackup::checking, 0);
            // A nonzero value would make SQLite interrupt the check.
            return 0;
        },
        const_cast<DatabaseBackup::Progress *>(&progress));
    const QString result = DatabaseBackup::check(db, pragma);
    // The handler holds a pointer to the caller's progress, so it is removed before that reference
    // can end.
    sqlite3_progress_handler(db, 0, nullptr, nullptr);
    return result;
}

} // namespace

// The copy is written into the part file of a PrivateFile (private, locked) and takes
// its name only once checked, so that a copy killed half-way never passes for one.
void DatabaseBackup::copy(sqlite3 *source, const QString &target, const Progress &progress, int pagesPerStep)
{
    if (QFileInfo::exists(target))
        fail(QStringLiteral("Файл копии уже существует:\n%1").arg(target));
    PrivateFile::makeFolder(QFileInfo(target).absolutePath());
    PrivateFile file(target);
    // Without the create flag this opens only the part file that PrivateFile has just made; SQLite
    // accepts an empty file as an empty database.
    sqlite3 *copyDb = openFile(file.partPath(), SQLITE_OPEN_READWRITE);
    const int rc = runBackup(source, copyDb, progress, pagesPerStep);
    // A failed backup puts the engine's error text here and skips the check, so one comparison
    // with "ok" covers both cases.
    const QString result = rc == SQLITE_OK ? checkReporting(copyDb, "integrity_check", progress) : QString::fromUtf8(sqlite3_errstr(rc));
    // Closed before commit(), so that SQLite is done with the file when it is flushed and renamed.
    sqlite3_close(copyDb);
    if (result != QLatin1String("ok")) {
        // PrivateFile's destructor removes the part file alone, so SQLite's files beside it are
        // deleted here.
        for (const QString &side : sideFiles(file.partPath()))
            QFile::remove(side);
        fail(QStringLiteral("Резервная копия не создана (%1):\n%2").arg(result, target));
    }
    file.commit();
}

void DatabaseBackup::copyFile(const QString &sourcePath, const QString &target,
                              const Progress &progress, int pagesPerStep)
{
    sqlite3 *source = openFile(sourcePath, SQLITE_OPEN_READONLY);
    try {
        copy(source, target, progress, pagesPerStep);
    } catch (...) {
        sqlite3_close(source);
        throw;
    }
    sqlite3_close(source);
}

// Opens the target without the create flag, so it must already exist, and the backup replaces its
// contents in place. The quick_check used here leaves out the comparison of indexes with their
// tables that integrity_check makes.
void DatabaseBackup::copyOver(const QString &sourcePath, const QString &targetPath, const Progress &progress)
{
    sqlite3 *source = openFile(sourcePath, SQLITE_OPEN_READONLY);
    sqlite3 *target = nullptr;
    QString result;
    try {
        target = openFile(targetPath, SQLITE_OPEN_READWRITE);
        const int rc = runBackup(source, target, progress, pagesPerStep);
        result = rc == SQLITE_OK ? checkReporting(target, "quick_check", progress) : QString::fromUtf8(sqlite3_errstr(rc));
    } catch (...) {
        sqlite3_close(source);
        throw;
    }
    sqlite3_close(target);
    sqlite3_close(source);
    if (result != QLatin1String("ok"))
        fail(QStringLiteral("Файл базы данных не восстановлен из копии (%1):\n%2").arg(result, targetPath));
}

QString DatabaseBackup::check(sqlite3 *db, const char *pragma)
{
    sqlite3_stmt *statement = nullptr;
    const QByteArray sql = QByteArray("PRAGMA ") + pragma + "(1)";
    int rc = sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
    QString result;
    if (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW)
        result = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    else
        result = QString::fromUtf8(sqlite3_errmsg(db));
    // The column text belongs to the statement, so it has been copied into result by now.
    sqlite3_finalize(statement);
    return result;
}

QStringList DatabaseBackup::sideFiles(const QString &databasePath)
{
    return {databasePath + QStringLiteral("-journal"), databasePath + QStringLiteral("-wal"),
            databasePath + QStringLiteral("-shm")};
}

QString DatabaseBackup::archiveFolder(const QString &databasePath)
{
    return QFileInfo(databasePath).absoluteDir().filePath(QStringLiteral("Архив"));
}

// For store.db the name is store_, the time in the pattern below, then .db; a database without a
// suffix also gets .db. BackupRotation::takenFrom() parses exactly this shape, so the two must
// change together or copies would no longer be recognised.
QString DatabaseBackup::copyName(const QString &databasePath, const QDateTime &now)
{
    const QFileInfo file(databasePath);
    return file.completeBaseName() + QLatin1Char('_')
           + now.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")) + QLatin1Char('.')
           + (file.suffix().isEmpty() ? QStringLiteral("db") : file.suffix());
}
