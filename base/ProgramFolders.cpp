/*
 * Picks one of two layouts and turns short names into full paths under it. forProgramIn makes the
 * choice from the program's folder and stores four folder strings, which the path methods then
 * only join with names. The disk is looked at again just by templateFile, which prefers an edited
 * copy, and by makeUserFolders, which creates what an installed layout lacks; asking for a path
 * creates nothing.
 */
#include "ProgramFolders.h"

#include "PrivateFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

ProgramFolders ProgramFolders::portable(const QString &folder)
{
    ProgramFolders folders;
    folders.portable_ = true;
    // With one folder for all four, editedTemplateFile and installedFile give the same path, so
    // saving a template replaces the one beside the program.
    folders.program_ = folders.installed_ = folders.settings_ = folders.data_ = folder;
    return folders;
}

ProgramFolders ProgramFolders::installed(const QString &programFolder, const QString &installedFolder,
                                         const QString &settingsFolder, const QString &dataFolder)
{
    ProgramFolders folders;
    folders.portable_ = false;
    folders.program_ = programFolder;
    folders.installed_ = installedFolder;
    folders.settings_ = settingsFolder;
    folders.data_ = dataFolder;
    return folders;
}

// The generic locations with the program's own folder under them, rather than the
// application's locations, which would follow whatever name the process was given.
ProgramFolders ProgramFolders::forProgramIn(const QString &programFolder)
{
    if (isPortableFolder(programFolder))
        return portable(programFolder);
    const QString velmar = QStringLiteral("/velmar");
    return installed(programFolder, installedFolderOf(programFolder),
                     QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + velmar,
                     QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + velmar);
}

// The files are what tells a portable folder: root may write /usr/bin, and an
// empty writable folder is no program folder of the user's. Writing is checked for the
// effective user, as the files are opened.
bool ProgramFolders::isPortableFolder(const QString &folder)
{
    const QDir dir(folder);
    // faccessat wants the name in the file system's encoding. Either file is enough to make the
    // folder portable.
    return QFileInfo(folder).isDir()
        && faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK, AT_EACCESS) == 0
        && (dir.exists(QStringLiteral("Velmar.ini")) || dir.exists(QStringLiteral("Velmar.db")));
}

QString ProgramFolders::installedFolderOf(const QString &programFolder)
{
    // absoluteFilePath leaves an absolute argument as it is, so the macro may hold a relative or a
    // full path. cleanPath folds the dots by text: /usr/bin/../share/velmar becomes
    // /usr/share/velmar.
    const QString beside = QDir::cleanPath(QDir(programFolder).absoluteFilePath(QStringLiteral(VELMAR_INSTALLED_FILES)));
    return QFileInfo(beside).isDir() ? beside : programFolder;
}

QString ProgramFolders::under(const QString &folder, const QString &relative)
{
    // A default-constructed object has empty folders, and "help" would then give "/help", a path
    // from the root.
    return folder + QLatin1Char('/') + relative;
}

QString ProgramFolders::settingsFile() const
{
    return under(settings_, QStringLiteral("Velmar.ini"));
}

QString ProgramFolders::layoutFile(const QString &name) const
{
    return under(settings_, name);
}

QString ProgramFolders::installedFile(const QString &relative) const
{
    return under(installed_, relative);
}

QString ProgramFolders::defaultDatabase() const
{
    return under(data_, QStringLiteral("Velmar.db"));
}

QString ProgramFolders::templateFile(const QString &relative) const
{
    const QString edited = editedTemplateFile(relative);
    return QFileInfo::exists(edited) ? edited : installedFile(relative);
}

QString ProgramFolders::editedTemplateFile(const QString &relative) const
{
    return under(data_, relative);
}

QString ProgramFolders::helpFolder() const
{
    return installedFile(QStringLiteral("help"));
}

bool ProgramFolders::makeUserFolders() const
{
    if (portable_)
        return true;
    // mkpath makes missing parents too and succeeds when the folder exists already.
    if (!QDir().mkpath(settings_))
        return false;
    try {
        // Failure arrives here as an exception and leaves as false; the settings folder made above
        // stays.
        PrivateFile::makeFolder(data_);
    } catch (const std::exception &) {
        return false;
    }
    return true;
}
