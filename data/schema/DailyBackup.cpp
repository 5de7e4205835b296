/*
 * Takes at most one copy of the database per calendar day and tidies the archive folder around it.
 * run() first clears what interrupted copies left, then looks for a copy of the day, and only then
 * copies and rotates. The state lives in the folder's file names, read through
 * BackupRotation::takenFrom(), so nothing is remembered between runs.
 */
#include "DailyBackup.h"

#include "BackupRotation.h"
#include "PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// A copy under its own name that is no whole copy: an earlier version of the program
// wrote the copy there directly, and a kill left it empty or with its journal.
bool unfinished(const QString &copyPath)
{
    const QStringList sides = DatabaseBackup::sideFiles(copyPath);
    return QFileInfo(copyPath).size() == 0
        || std::any_of(sides.cbegin(), sides.cend(), [](const QString &side) { return QFileInfo::exists(side); });
}

// Files that are missing or cannot be deleted are left out of the result.
QStringList removed(const QStringList &paths)
{
    QStringList result;
    for (const QString &path : paths) {
        if (QFile::remove(path))
            result.append(path);
    }
    return result;
}

} // namespace

bool DailyBackup::takenOn(const QString &folder, const QString &databasePath, const QDate &day)
{
    const QList<BackupRotation::Copy> copies = BackupRotation::copiesIn(folder, databasePath);
    return std::any_of(copies.cbegin(), copies.cend(),
                       [&day](const BackupRotation::Copy &copy) { return copy.taken.date() == day; });
}

QStringList DailyBackup::removeLeftovers(const QString &folder, const QString &databasePath)
{
    const QDir dir(folder);
    QStringList gone;
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
        const QString path = dir.filePath(name);
        if (name.endsWith(PrivateFile::partSuffix)) {
            // The name without .part must be that of a copy of this database, so part files of
            // other origin stay.
            const QString copy = name.chopped(PrivateFile::partSuffix.size());
            if (BackupRotation::takenFrom(copy, databasePath).isValid()
                && PrivateFile::removeIfAbandoned(path, DatabaseBackup::sideFiles(path)))
                gone << path;
        } else if (BackupRotation::takenFrom(name, databasePath).isValid() && unfinished(path)) {
            gone << removed(QStringList{path} + DatabaseBackup::sideFiles(path));
        }
    }
    return gone;
}

QString DailyBackup::run(const QString &databasePath, const QString &folder, const QDateTime &now, int pagesPerStep)
{
    // Has to precede takenOn(), which goes by names alone and would count an unfinished copy as
    // the day's.
    removeLeftovers(folder, databasePath);
    if (takenOn(folder, databasePath, now.date()))
        return {};
    const QString copy = QDir(folder).filePath(DatabaseBackup::copyName(databasePath, now));
    DatabaseBackup::copyFile(databasePath, copy, {}, pagesPerStep);
    // Reached only when the new copy succeeded, so a failed copy throws before old ones are
    // removed.
    BackupRotation::removeExpired(folder, databasePath, now.date());
    return copy;
}
