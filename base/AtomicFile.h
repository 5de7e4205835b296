#pragma once

#include <QByteArray>
#include <QString>

// A settings or layout file is written whole or not at all: the content goes to a
// temporary file beside it, which then replaces it, so a crash or a full disk during
// the write never leaves half a file behind.
class AtomicFile
{
public:
    static bool write(const QString &fileName, const QByteArray &content);
};
