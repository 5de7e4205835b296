#include "BackupFolder.h"

#include "ProgramValues.h"

#include "DatabaseBackup.h"
#include "PgAddress.h"

#include <QDir>
#include <QFileInfo>

const QString BackupFolder::section = QStringLiteral("Backup");
const QString BackupFolder::key = QStringLiteral("Folder");

QString BackupFolder::of(const QString &databasePath)
{
    const QString chosen = IniFile ? IniFile->readString(section, key, QString()).trimmed() : QString();
    // A server's copies are kept in the program's data folder: its database has no folder here.
    if (PgAddress::isServer(databasePath))
        return QDir::cleanPath(QDir(Folders.dataFolder()).absoluteFilePath(chosen.isEmpty() ? QStringLiteral("Архив") : chosen));
    if (chosen.isEmpty())
        return DatabaseBackup::archiveFolder(databasePath);
    return QDir::cleanPath(QFileInfo(databasePath).absoluteDir().absoluteFilePath(chosen));
}
