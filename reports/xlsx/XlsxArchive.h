#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// The parts of a workbook file (a zip archive), held in memory in their order.
class XlsxArchive
{
public:
    // What a template may unpack to, a part and the whole: a real template is well under
    // a megabyte; an archive is small on disk for what it unpacks to, and a hostile one
    // would fill the memory.
    static constexpr qint64 maxPartSize = 64ll << 20;
    static constexpr qint64 maxTotalSize = 128ll << 20;

    // Throws XlsxError with the reason (in Russian) when the file is missing, not a zip,
    // or unpacks to more than the limits allow.
    static XlsxArchive read(const QString &path);

    bool contains(const QString &name) const;
    QByteArray entry(const QString &name) const;
    void setEntry(const QString &name, const QByteArray &data);
    void remove(const QString &name);
    QStringList names() const;

    // Writes a new file, readable by its owner alone; an existing file is never
    // overwritten, and a failure leaves no file behind (it is written under a temporary
    // name and renamed when complete). Throws XlsxError with the reason.
    void write(const QString &path) const;

private:
    struct Reader;
    QByteArray zipped() const;

    std::vector<std::pair<QString, QByteArray>> entries_;
};
