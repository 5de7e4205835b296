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
    // Throws XlsxError with libzip's reason when the file is missing or not a zip.
    static XlsxArchive read(const QString &path);

    bool contains(const QString &name) const;
    QByteArray entry(const QString &name) const;
    void setEntry(const QString &name, const QByteArray &data);
    void remove(const QString &name);
    QStringList names() const;

    // Writes a new file; an existing file is never overwritten, and a failure leaves
    // no file behind (libzip writes a temporary file and renames it when complete).
    // Throws XlsxError with the reason.
    void write(const QString &path) const;

private:
    std::vector<std::pair<QString, QByteArray>> entries_;
};
