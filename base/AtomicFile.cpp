/*
 * Writes through QSaveFile, which replaces the target only in commit(); on a false result the old
 * file stands.
 */
#include "AtomicFile.h"

#include <QSaveFile>

bool AtomicFile::write(const QString &fileName, const QByteArray &content)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(content) != content.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
