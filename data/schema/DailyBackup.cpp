#include "DailyBackup.h"

#include "BackupRotation.h"

#include <QDir>

#include <algorithm>

bool DailyBackup::takenOn(const QString &folder, const QString &databasePath, const QDate &day)
{
    const QList<BackupRotation::Copy> copies = BackupRotation::copiesIn(folder, databasePath);
    return std::any_of(copies.cbegin(), copies.cend(),
                       [&day](const BackupRotation::Copy &copy) { return copy.taken.date() == day; });
}

QString DailyBackup::run(const QString &databasePath, const QString &folder, const QDateTime &now, int pagesPerStep)
{
    if (takenOn(folder, databasePath, now.date()))
        return {};
    const QString copy = QDir(folder).filePath(DatabaseBackup::copyName(databasePath, now));
    DatabaseBackup::copyFile(databasePath, copy, {}, pagesPerStep);
    BackupRotation::removeExpired(folder, databasePath, now.date());
    return copy;
}
