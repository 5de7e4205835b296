/*
 * Writes a file so that its final name appears only once the contents are complete. The
 * constructor creates and locks the part file, the caller fills it through device() or by its
 * name, and commit() flushes it, renames it and lets go of the lock. Without a commit the
 * destructor removes the part. descriptor_ carries the lock throughout, while device_ only borrows
 * it for buffered writing; removeIfAbandoned() tests the same lock to tell a live writer from a
 * dead one.
 */
#include "PrivateFile.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t fileMode = S_IRUSR | S_IWUSR;
constexpr mode_t folderMode = S_IRWXU;

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

// Reads errno, so it has to run before another system call can change it; createLocked() therefore
// saves the text ahead of its clean-up.
QString systemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// The part file, new, locked for its writer. A cleaner removes an abandoned part only
// while it holds the lock, so a part that lost its name before this writer got the lock
// was taken for a killed writer's: it is made again.
int createLocked(const QString &part)
{
    for (;;) {
        const int descriptor = ::open(native(part).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, fileMode);
        if (descriptor < 0)
            fail(QStringLiteral("Не удалось создать файл %1:\n%2").arg(part, systemReason()));
        if (::flock(descriptor, LOCK_EX) != 0) {
            const QString reason = systemReason();
            ::unlink(native(part).constData());
            ::close(descriptor);
            fail(QStringLiteral("Не удалось создать файл %1:\n%2").arg(part, reason));
        }
        struct stat status = {};
        // The link count is 1 for a fresh part file and 0 once a cleaner has removed its name.
        if (::fstat(descriptor, &status) == 0 && status.st_nlink > 0)
            return descriptor;
        ::close(descriptor);
    }
}

} // namespace

const QString PrivateFile::partSuffix = QStringLiteral(".part");

PrivateFile::PrivateFile(const QString &path, Existing existing) : path_(path), existing_(existing)
{
    if (existing_ == Existing::Refuse && QFileInfo::exists(path_))
        fail(QStringLiteral("Файл уже существует:\n%1").arg(path_));
    descriptor_ = createLocked(partPath());
    // With DontCloseHandle, commit() can close device_ and still call fsync() on the descriptor;
    // closing the descriptor would also drop the lock.
    device_.open(descriptor_, QIODevice::WriteOnly, QFileDevice::DontCloseHandle);
}

PrivateFile::~PrivateFile()
{
    device_.close();
    // Unlinked while still locked: once unlocked, a cleaner could remove the part and a new writer
    // reuse the name, and this call would then delete the new writer's file.
    if (!committed_)
        ::unlink(native(partPath()).constData());
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

void PrivateFile::commit()
{
    if (!device_.flush())
        fail(QStringLiteral("Не удалось записать файл %1:\n%2").arg(partPath(), device_.errorString()));
    device_.close();
    // Works on the file and not on device_'s buffer, so it also covers what another program wrote
    // under the part's name.
    if (::fsync(descriptor_) != 0)
        fail(QStringLiteral("Не удалось записать файл %1 на диск:\n%2").arg(partPath(), systemReason()));
    rename();
    // From here the part's name may belong to another writer, so the destructor must no longer
    // unlink it, even if a later step fails.
    committed_ = true;
    syncFolder();
    ::close(descriptor_);
    descriptor_ = -1;
}

// Without Replace the name is taken only while free, where the file system can say so.
void PrivateFile::rename() const
{
    const QByteArray from = native(partPath());
    const QByteArray to = native(path_);
    int result = 0;
    if (existing_ == Existing::Replace) {
        result = ::rename(from.constData(), to.constData());
    } else {
        result = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
        // EINVAL comes from a file system without this flag and ENOSYS from a kernel without the
        // call. errno is preset so that a name found taken is reported as an existing file.
        if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
            errno = EEXIST;
            result = QFileInfo::exists(path_) ? -1 : ::rename(from.constData(), to.constData());
        }
    }
    if (result != 0)
        fail(QStringLiteral("Не удалось дать файлу %1 имя %2:\n%3").arg(partPath(), path_, systemReason()));
}

// The new name is on the disk once the folder is; a file system that cannot flush a
// folder keeps it all the same.
void PrivateFile::syncFolder() const
{
    const int folder = ::open(native(QFileInfo(path_).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    ::fsync(folder);
    ::close(folder);
}

void PrivateFile::makeFolder(const QString &path)
{
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    QString made;
    // The path /a/b/c is tried as /a, then /a/b, then /a/b/c, since mkdir() makes one level at a
    // time.
    for (const QString &name : absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        made += QLatin1Char('/') + name;
        if (QFileInfo(made).isDir())
            continue;
        // EEXIST may mean that another process has just made the folder; the check after the loop
        // catches a plain file in its place.
        if (::mkdir(native(made).constData(), folderMode) != 0 && errno != EEXIST)
            fail(QStringLiteral("Не удалось создать папку %1:\n%2").arg(made, systemReason()));
    }
    if (!QFileInfo(absolute).isDir())
        fail(QStringLiteral("Не удалось создать папку %1:\nфайл с этим именем уже есть.").arg(absolute));
}

void PrivateFile::createEmpty(const QString &path)
{
    const int descriptor = ::open(native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, fileMode);
    if (descriptor < 0)
        fail(QStringLiteral("Не удалось создать файл %1:\n%2").arg(path, systemReason()));
    ::close(descriptor);
}

bool PrivateFile::removeIfAbandoned(const QString &partPath, const QStringList &alsoRemove)
{
    const int descriptor = ::open(native(partPath).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    // LOCK_NB gives up at once when a writer holds the part, and the lock is kept until the files
    // are removed.
    const bool abandoned = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
    if (abandoned) {
        ::unlink(native(partPath).constData());
        for (const QString &path : alsoRemove)
            ::unlink(native(path).constData());
    }
    ::close(descriptor);
    return abandoned;
}
