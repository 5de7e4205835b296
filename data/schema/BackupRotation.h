#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// Which copies of a database its archive folder keeps: the copies of the last 14 days
// that have copies, and the first copy of every month for a year. Older copies are
// removed. Copies dated after today (taken before the computer's clock was set back)
// are all kept and left out of the count, so that today's copy, always among the last
// days, and the newest copies are never removed. A copy is known by its name (DatabaseBackup::copyName: the database's base
// name, date and time); other files of the folder are never touched.
class BackupRotation
{
public:
    static constexpr int keptDays = 14;

    struct Copy
    {
        QString path;
        QDateTime taken;
    };

    // The moment in a copy's file name; invalid when the name is no copy of the database.
    static QDateTime takenFrom(const QString &fileName, const QString &databasePath);
    // The copies of the database in folder, newest first.
    static QList<Copy> copiesIn(const QString &folder, const QString &databasePath);
    // Of copies, those the rule does not keep on day today.
    static QList<Copy> expired(const QList<Copy> &copies, const QDate &today);
    // Removes the expired copies of the database from folder; returns the removed paths.
    static QStringList removeExpired(const QString &folder, const QString &databasePath, const QDate &today);
};
