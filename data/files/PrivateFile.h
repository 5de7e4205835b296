#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

// A file that holds the store's data: a copy of the database, an archive of the server,
// a workbook, a printed form. It is readable by its owner alone whatever the umask: made
// 0600 from its first moment (never opened wider and narrowed after), and the folders
// made for it 0700.
//
// It is written under a temporary name beside its own (the name and ".part"), kept
// locked (flock) while it is written, and takes its name only once whole: flushed to the
// disk, renamed, the folder flushed. A crash leaves a part file and never half a file
// under the real name; a part file whose lock nobody holds is what a killed writer left
// behind (removeIfAbandoned()). Failures throw std::runtime_error in Russian.
class PrivateFile
{
public:
    static const QString partSuffix;

    enum class Existing { Refuse, Replace };

    // Starts the file that will be path: its part file is made, empty, and locked.
    // Refuses a path that exists unless existing is Replace (a file the user chose to
    // overwrite), and a part file that exists (another writer's, or a killed one's).
    explicit PrivateFile(const QString &path, Existing existing = Existing::Refuse);
    // Not committed: the part file is removed.
    ~PrivateFile();
    PrivateFile(const PrivateFile &) = delete;
    PrivateFile &operator=(const PrivateFile &) = delete;

    const QString &path() const { return path_; }
    QString partPath() const { return path_ + partSuffix; }
    // The part file open for writing; another program (SQLite, pg_dump) may instead
    // write the part file by its name.
    QFile &device() { return device_; }
    // Flushes the part file to the disk and gives it its name.
    void commit();

    // Makes the folder at path and every missing folder above it, 0700. Folders that
    // exist are left as they are.
    static void makeFolder(const QString &path);
    // Makes an empty file at path, 0600; refuses one that exists. For a new database
    // file, which SQLite then fills (its journal takes the file's mode).
    static void createEmpty(const QString &path);
    // Removes the part file at partPath, and the files of alsoRemove with it, when no
    // writer holds it: what a killed writer left behind. True when removed.
    static bool removeIfAbandoned(const QString &partPath, const QStringList &alsoRemove = {});

private:
    void rename() const;
    void syncFolder() const;

    QString path_;
    Existing existing_;
    int descriptor_ = -1;
    QFile device_;
    bool committed_ = false;
};
