#pragma once

#include "DatabaseBackup.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The copy of each day: the first start of a day copies the database into its archive
// folder (DatabaseBackup, checked) and removes the copies that BackupRotation no longer
// keeps. A day whose copy the folder already holds is left alone, so later starts of
// the day, and other workstations on the same file, copy nothing. Only a whole copy
// counts: what a copy killed half-way left behind is removed first, and the day's copy
// is then taken.
class DailyBackup
{
public:
    // True when folder holds a copy of the database taken on day.
    static bool takenOn(const QString &folder, const QString &databasePath, const QDate &day);
    // Removes from folder what copies of the database killed while written left behind:
    // part files no writer holds, with their journals, and, from earlier versions of the
    // program, which wrote under the copy's own name, a copy with a journal beside it or
    // an empty one. Returns the removed paths.
    static QStringList removeLeftovers(const QString &folder, const QString &databasePath);
    // Takes the day's copy unless there is one, then rotates. Returns the new copy's
    // path, or an empty text when the day had its copy. Throws in Russian.
    static QString run(const QString &databasePath, const QString &folder, const QDateTime &now,
                       int pagesPerStep = DatabaseBackup::wholeFile);
};
