#include "BackupFolder.h"

#include "ProgramValues.h"

#include "DatabaseBackup.h"

#include <QDir>
#include <QFileInfo>

const QString BackupFolder::section = QStringLiteral("Backup");
const QString BackupFolder::key = QStringLiteral("Folder");

QString BackupFolder::of(const QString &databasePath)
{
    const QString chosen = IniFile ? IniFile->readString(section, key, QString()).trimmed() : QString();
    if (chosen.isEmpty())
        return DatabaseBackup::archiveFolder(databasePath);
    return QDir::cleanPath(QFileInfo(databasePath).absoluteDir().absoluteFilePath(chosen));
}
