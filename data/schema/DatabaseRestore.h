#pragma once

#include "DatabaseBackup.h"

#include <QDateTime>
#include <QString>

// Putting a copy back in place of the database file. The copy must be a sound database
// of the program (integrity_check, the program's tables, a version this program reads
// or can upgrade); the file it replaces is kept in the archive first, and the copy is
// written over it with the online backup API, so that the file's name and rights stay.
// Failures are thrown as std::runtime_error in Russian.
class DatabaseRestore
{
public:
    // Throws with the reason when the file at copyPath cannot be restored.
    static void checkCopy(const QString &copyPath);
    // The newest copy of the database in folder that passes checkCopy; empty when none.
    static QString newestGoodCopy(const QString &folder, const QString &databasePath);
    // Keeps the file at databasePath in folder (…_до_восстановления.db; a damaged file
    // as it is, …_повреждённая.db), then writes the copy over it. Returns the kept
    // file's path.
    static QString restore(const QString &copyPath, const QString &databasePath, const QString &folder,
                           const QDateTime &now, const DatabaseBackup::Progress &progress = {});

private:
    static QString keepReplaced(const QString &databasePath, const QString &folder, const QDateTime &now);
};
