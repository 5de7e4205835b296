// What the copies cost on a large store: the quick_check of every opening, the day's
// copy (one step on its own read-only connection, then integrity_check of the copy),
// a copy in steps as the menu takes it, and how long a save waits while the day's copy
// holds its read lock.
//
//   build/bench/bench_backup <store.db> [megabytes]
//
// The store is copied into a scratch folder and padded with rows of a scratch table up
// to the size asked (200 MB unless given). Make a store with:
//   build/tools/velmar-dbtool --demo large <store.db>
#include "DailyBackup.h"
#include "DatabaseBackup.h"
#include "DatabaseFileCheck.h"
#include "SqliteHandle.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <thread>

namespace {

double timedMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

void pad(const QString &path, qint64 bytes)
{
    SqliteHandle db(path, false);
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS BenchPadding (id INTEGER PRIMARY KEY, data BLOB)"));
    while (QFileInfo(path).size() < bytes)
        db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                               "INSERT INTO BenchPadding (data) SELECT randomblob(4000) FROM n"));
}

// A save through another connection while the day's copy runs on its thread: how long
// the save waits for the copy's read lock.
double saveDuringCopy(const QString &path, const QString &copy)
{
    std::thread worker([&] { DatabaseBackup::copyFile(path, copy, {}, DatabaseBackup::wholeFile); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    SqliteHandle db(path, false);
    sqlite3_busy_timeout(db.get(), 30000);
    const double ms = timedMs([&] { db.exec(QStringLiteral("UPDATE Const SET Tovar_Procent = Tovar_Procent")); });
    worker.join();
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_backup <store.db> [megabytes]\n");
        return 2;
    }
    const qint64 megabytes = argc > 2 ? QByteArray(argv[2]).toLongLong() : 200;
    QTemporaryDir scratch;
    const QString path = QDir(scratch.path()).filePath(QStringLiteral("Velmar.db"));
    DatabaseBackup::copyFile(QString::fromLocal8Bit(argv[1]), path);
    pad(path, megabytes * 1024 * 1024);
    std::printf("store: %.1f MB\n", double(QFileInfo(path).size()) / 1024 / 1024);

    const QString archive = DatabaseBackup::archiveFolder(path);
    const QDateTime now = QDateTime::currentDateTime();
    std::printf("%-52s %9.1f ms\n", "quick_check at opening",
                timedMs([&] { DatabaseFileCheck::inspect(path); }));
    std::printf("%-52s %9.1f ms\n", "quick_check at opening, again (cached)",
                timedMs([&] { DatabaseFileCheck::inspect(path); }));
    std::printf("%-52s %9.1f ms\n", "day's copy already taken: the look into the folder",
                timedMs([&] { DailyBackup::takenOn(archive, path, now.date()); }));

    const QString copy = QDir(archive).filePath(QStringLiteral("whole.db"));
    QDir().mkpath(archive);
    sqlite3 *source = nullptr;
    sqlite3 *target = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &source, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open(QFile::encodeName(copy).constData(), &target);
    const double copyMs = timedMs([&] {
        sqlite3_backup *backup = sqlite3_backup_init(target, "main", source, "main");
        sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
    });
    std::printf("%-52s %9.1f ms\n", "day's copy: the copy alone (read lock held)", copyMs);
    std::printf("%-52s %9.1f ms\n", "day's copy: integrity_check of the copy",
                timedMs([&] { DatabaseBackup::check(target); }));
    sqlite3_close(target);
    sqlite3_close(source);
    QFile::remove(copy);

    std::printf("%-52s %9.1f ms\n", "day's copy, whole (DailyBackup::run)",
                timedMs([&] { DailyBackup::run(path, archive, now); }));
    std::printf("%-52s %9.1f ms\n", "a later start of the day (leftovers, the copy found)",
                timedMs([&] { DailyBackup::run(path, archive, now.addSecs(60)); }));
    std::printf("%-52s %9.1f ms\n", "menu copy in steps of 1024 pages, checked",
                timedMs([&] { DatabaseBackup::copyFile(path, QDir(archive).filePath(QStringLiteral("menu.db"))); }));
    std::printf("%-52s %9.1f ms\n", "a save waiting for the day's copy",
                saveDuringCopy(path, QDir(archive).filePath(QStringLiteral("during.db"))));
    std::printf("%-52s %9.1f ms\n", "restore over the store (copy in steps, quick_check)",
                timedMs([&] { DatabaseBackup::copyOver(QDir(archive).filePath(QStringLiteral("menu.db")), path); }));
    return 0;
}
