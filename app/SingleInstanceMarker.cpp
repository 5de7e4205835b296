#include "SingleInstanceMarker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray encoded(const QString &fileName)
{
    return QFile::encodeName(fileName);
}

bool namesFile(const QByteArray &fileName, int fd)
{
    struct stat byName = {};
    struct stat open = {};
    return ::stat(fileName.constData(), &byName) == 0 && ::fstat(fd, &open) == 0
        && byName.st_dev == open.st_dev && byName.st_ino == open.st_ino;
}

} // namespace

// /tmp, not QDir::tempPath(): TMPDIR differs between users and sessions, and
// copies started with different values would miss each other. /tmp is there on
// every Linux machine, the same path for everyone, writable by all, and its
// sticky bit keeps one user from removing another's marker.
QString SingleInstanceMarker::machineFolder()
{
    return QStringLiteral("/tmp");
}

SingleInstanceMarker::SingleInstanceMarker(const QString &directory, const QString &name)
    : directory_(directory), name_(name)
{
}

SingleInstanceMarker::~SingleInstanceMarker()
{
    if (fd_ < 0)
        return;
    QFile::remove(ownFileName());
    ::close(fd_);
}

SingleInstanceMarker::State SingleInstanceMarker::create()
{
    if (fd_ < 0 && !lockOwnMarker())
        return State::Failed;
    return otherCopyRuns() ? State::AlreadyExists : State::Created;
}

QString SingleInstanceMarker::ownFileName() const
{
    return QDir(directory_).filePath(QStringLiteral("%1.%2.%3.lock")
                                         .arg(name_)
                                         .arg(::getuid())
                                         .arg(QCoreApplication::applicationPid()));
}

// Close-on-exec: a help viewer or an editor the program starts must not inherit
// the lock and keep it after the program has ended. Readable by everyone, so
// the copies of other users can test the lock. Another copy of this user may
// take an unlocked file for a dead copy's and remove it between open and lock:
// the lock then counts only while the name still leads to the locked file.
bool SingleInstanceMarker::lockOwnMarker()
{
    const QByteArray fileName = encoded(ownFileName());
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = ::open(fileName.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fchmod(fd, 0644) != 0) {
            ::close(fd);
            return false;
        }
        if (namesFile(fileName, fd)) {
            fd_ = fd;
            return true;
        }
        ::close(fd);
    }
    return false;
}

// A marker nobody holds was left by a copy that ended without tidying up; this
// user's are removed on the way, other users' are theirs to remove.
bool SingleInstanceMarker::otherCopyRuns() const
{
    const QString own = QFileInfo(ownFileName()).fileName();
    const QStringList markers =
        QDir(directory_).entryList({name_ + QStringLiteral(".*.*.lock")}, QDir::Files | QDir::System);
    bool found = false;
    for (const QString &marker : markers) {
        if (marker == own)
            continue;
        const QString fileName = QDir(directory_).filePath(marker);
        bool ownedByThisUser = false;
        if (isHeld(fileName, &ownedByThisUser))
            found = true;
        else if (ownedByThisUser)
            QFile::remove(fileName);
    }
    return found;
}

// A shared lock that cannot be had means a running copy holds the exclusive one.
bool SingleInstanceMarker::isHeld(const QString &fileName, bool *ownedByThisUser)
{
    const int fd = ::open(encoded(fileName).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info = {};
    *ownedByThisUser = ::fstat(fd, &info) == 0 && info.st_uid == ::getuid();
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}
