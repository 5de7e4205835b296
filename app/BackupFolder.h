#pragma once

#include <QString>

// Where the daily copies of a database go: the folder named in the settings file
// (Velmar.ini, section [Backup], key Folder), a relative path taken from the
// database's folder; without it, "Архив" beside the database. A server's copies go to
// the same folder taken from the program's data folder (Folders), "Архив" there without one.
class BackupFolder
{
public:
    static QString of(const QString &databasePath);

    static const QString section;
    static const QString key;
};
