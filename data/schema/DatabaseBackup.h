#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

struct sqlite3;

// Copies of a database file made with SQLite's online backup API, never by copying the
// file, so that a copy taken while the program writes is still a consistent database.
// Every copy is checked with integrity_check after it is written; a copy that fails
// the check is removed and the failure thrown (std::runtime_error, in Russian). A copy
// is a PrivateFile: readable by its owner alone, written under a temporary name (the
// copy's and ".part") and named only once it is checked and on the disk.
class DatabaseBackup
{
public:
    // Called after every step of a copy with the pages copied so far and the total,
    // then, while the copy is checked, now and then with done = checking.
    using Progress = std::function<void(int done, int total)>;
    static constexpr int checking = -1;

    // Pages copied in one step; between steps the source is free for writers, but a
    // write through another connection starts the copy again. wholeFile copies in one
    // step, holding a read lock on the source for the copy (not for its check).
    static constexpr int pagesPerStep = 1024;
    static constexpr int wholeFile = -1;

    // Copies the open database into a new file at target (its folder made if missing).
    static void copy(sqlite3 *source, const QString &target, const Progress &progress = {},
                     int pagesPerStep = DatabaseBackup::pagesPerStep);
    // Opens the file at sourcePath read-only and copies it into a new file at target.
    static void copyFile(const QString &sourcePath, const QString &target,
                         const Progress &progress = {}, int pagesPerStep = DatabaseBackup::pagesPerStep);
    // Copies the database file at sourcePath over the database at targetPath, which
    // may be in use by other connections (they see the new content after it). Checks
    // the result with quick_check. Throws in Russian.
    static void copyOver(const QString &sourcePath, const QString &targetPath, const Progress &progress = {});

    // "ok", or the first problem that PRAGMA check (integrity_check or quick_check) reports.
    static QString check(sqlite3 *db, const char *pragma = "integrity_check");

    // The files SQLite keeps beside a database while it writes it: its journal, and its
    // write-ahead log with the log's index.
    static QStringList sideFiles(const QString &databasePath);

    // The folder of automatic copies: "Архив" beside the database file.
    static QString archiveFolder(const QString &databasePath);
    // The name of a copy taken at now: the database's base name, date and time,
    // e.g. Velmar_2026-12-18_09-30-05.db.
    static QString copyName(const QString &databasePath, const QDateTime &now);
};
