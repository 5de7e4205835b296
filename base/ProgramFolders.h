#pragma once

#include <QString>

// Where the program finds and keeps its files. Two layouts:
// - portable: a program folder its user can write that holds Velmar.ini or Velmar.db
//   (the build folder, a copy on a flash drive) keeps everything beside the executable;
// - installed (a package under /usr): the installed templates, layouts and help are
//   read from share/velmar and never written; the settings and list layouts go to the
//   user's configuration folder (~/.config/velmar), the store, its Архив and the
//   templates the user edits to the user's data folder (~/.local/share/velmar).
// Every reader and writer of the program's files asks here.
class ProgramFolders
{
public:
    ProgramFolders() = default;

    static ProgramFolders portable(const QString &folder);
    static ProgramFolders installed(const QString &programFolder, const QString &installedFolder,
                                    const QString &settingsFolder, const QString &dataFolder);
    // The layout of a program whose executable lies in programFolder, with the user's
    // folders of the desktop's standard (XDG).
    static ProgramFolders forProgramIn(const QString &programFolder);

    // A folder the user can write that holds Velmar.ini or Velmar.db.
    static bool isPortableFolder(const QString &folder);
    // The installed files beside an installed executable (<bin>/../share/velmar); the
    // program's own folder when there is no such folder.
    static QString installedFolderOf(const QString &programFolder);

    bool isPortable() const { return portable_; }
    QString programFolder() const { return program_; }
    QString installedFolder() const { return installed_; }
    QString settingsFolder() const { return settings_; }
    QString dataFolder() const { return data_; }

    QString settingsFile() const;
    // A list's layout file by its name, where the user's layout is read and written.
    QString layoutFile(const QString &name) const;
    // An installed file by its path under the installed folder ("refIni/…", "help").
    QString installedFile(const QString &relative) const;
    // The store proposed at every start.
    QString defaultDatabase() const;
    // A template by its path under the installed folder ("frReports/Card.frf"): the
    // user's edited copy when there is one, else the installed template.
    QString templateFile(const QString &relative) const;
    // Where an edit of that template is saved.
    QString editedTemplateFile(const QString &relative) const;
    QString helpFolder() const;

    // Makes the user's folders of an installed program that are missing; the data
    // folder, which holds the store, readable by its owner alone. False when one
    // cannot be made.
    bool makeUserFolders() const;

private:
    static QString under(const QString &folder, const QString &relative);

    bool portable_ = true;
    QString program_;
    QString installed_;
    QString settings_;
    QString data_;
};
