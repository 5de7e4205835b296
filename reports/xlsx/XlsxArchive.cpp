#include "XlsxArchive.h"

#include "XlsxError.h"

#include <QFile>

#include <zip.h>

#include <memory>

namespace {

QString zipReason(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString reason = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return reason;
}

QString archiveReason(zip_t *archive)
{
    return QString::fromUtf8(zip_error_strerror(zip_get_error(archive)));
}

struct ArchiveCloser
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};

} // namespace

XlsxArchive XlsxArchive::read(const QString &path)
{
    int code = 0;
    std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code));
    if (!archive)
        throw XlsxError(zipReason(code));
    XlsxArchive result;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        zip_stat_t stat;
        if (zip_stat_index(archive.get(), zip_uint64_t(index), 0, &stat) != 0)
            throw XlsxError(archiveReason(archive.get()));
        zip_file_t *file = zip_fopen_index(archive.get(), zip_uint64_t(index), 0);
        if (!file)
            throw XlsxError(archiveReason(archive.get()));
        QByteArray data(qsizetype(stat.size), Qt::Uninitialized);
        const zip_int64_t got = zip_fread(file, data.data(), stat.size);
        zip_fclose(file);
        if (got != zip_int64_t(stat.size))
            throw XlsxError(archiveReason(archive.get()));
        result.entries_.emplace_back(QString::fromUtf8(stat.name), data);
    }
    return result;
}

bool XlsxArchive::contains(const QString &name) const
{
    for (const auto &entry : entries_)
        if (entry.first == name)
            return true;
    return false;
}

QByteArray XlsxArchive::entry(const QString &name) const
{
    for (const auto &entry : entries_)
        if (entry.first == name)
            return entry.second;
    return QByteArray();
}

void XlsxArchive::setEntry(const QString &name, const QByteArray &data)
{
    for (auto &entry : entries_) {
        if (entry.first == name) {
            entry.second = data;
            return;
        }
    }
    entries_.emplace_back(name, data);
}

void XlsxArchive::remove(const QString &name)
{
    std::erase_if(entries_, [&name](const auto &entry) { return entry.first == name; });
}

QStringList XlsxArchive::names() const
{
    QStringList result;
    for (const auto &entry : entries_)
        result << entry.first;
    return result;
}

void XlsxArchive::write(const QString &path) const
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_EXCL, &code);
    if (!archive)
        throw XlsxError(zipReason(code));
    for (const auto &[name, data] : entries_) {
        zip_source_t *source = zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t index = source ? zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8)
                                         : -1;
        if (index < 0) {
            const QString reason = archiveReason(archive);
            if (source)
                zip_source_free(source);
            zip_discard(archive);
            throw XlsxError(reason);
        }
        // libzip compresses at the highest level by default: on the tens of megabytes of
        // a year's report that is seconds; the fastest level is a tenth of that for a
        // file about a third larger.
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
    }
    if (zip_close(archive) != 0) {
        const QString reason = archiveReason(archive);
        zip_discard(archive);
        throw XlsxError(reason);
    }
}
