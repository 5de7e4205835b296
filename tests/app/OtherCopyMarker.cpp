/*
 * Plays another running copy by holding an exclusive lock on a file named after the user and a
 * process id.
 */
#include "OtherCopyMarker.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

OtherCopyMarker::OtherCopyMarker(const QString &folder, qint64 processId)
{
    const QByteArray name = QFile::encodeName(fileName(folder, processId));
    fd_ = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // flock belongs to each open of the file, so it conflicts even within one process.
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

OtherCopyMarker::~OtherCopyMarker()
{
    if (fd_ >= 0)
        ::close(fd_);
}

QString OtherCopyMarker::fileName(const QString &folder, qint64 processId)
{
    return QDir(folder).filePath(QStringLiteral("Velmar.%1.%2.lock").arg(::getuid()).arg(processId));
}
