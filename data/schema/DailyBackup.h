#pragma once

#include "DatabaseBackup.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// The copy of each day: the first start of a day copies the database into its archive
// folder (DatabaseBackup, checked) and removes the copies that BackupRotation no longer
// keeps. A day whose copy the folder already holds is left alone, so later starts of
// the day, and other workstations on the same file, copy nothing.
class DailyBackup
{
public:
    // True when folder holds a copy of the database taken on day.
    static bool takenOn(const QString &folder, const QString &databasePath, const QDate &day);
    // Takes the day's copy unless there is one, then rotates. Returns the new copy's
    // path, or an empty text when the day had its copy. Throws in Russian.
    static QString run(const QString &databasePath, const QString &folder, const QDateTime &now,
                       int pagesPerStep = DatabaseBackup::wholeFile);
};
