/*
 * Holds a workbook's zip archive in memory as a list of named parts. read unpacks every part at
 * once under size limits, after which the archive file is closed and lookups and changes touch the
 * list alone. write packs the list into a new archive in memory and only then hands the bytes to a
 * file. libzip failures become XlsxError, with the reason taken before the handle that holds it is
 * released.
 */
#include "XlsxArchive.h"

#include "XlsxError.h"
#include "ZipReason.h"

#include "PrivateFile.h"

#include <QFile>

#include <zip.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

QString zipReason(int code)
{
    return ZipReason::ofCode(code);
}

QString archiveReason(zip_t *archive)
{
    return ZipReason::of(zip_get_error(archive));
}

struct ArchiveCloser
{
    // Discarding closes the archive without writing anything, which is all an archive opened for
    // reading needs.
    void operator()(zip_t *archive) const { zip_discard(archive); }
};

struct FileCloser
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

// Sizes in whole megabytes, rounded up; a declared size may be anything up to 2^64.
QString megabytes(zip_uint64_t bytes)
{
    // The remainder is tested instead of adding a megabyte less one before dividing, since that
    // sum could wrap near 2^64. 1048577 bytes give 2.
    return QStringLiteral("%1 МБ").arg(bytes / (1 << 20) + (bytes % (1 << 20) ? 1 : 0));
}

QString partName(const zip_stat_t &stat)
{
    return QStringLiteral("часть «%1»").arg(QString::fromUtf8(stat.name));
}

struct SourceFreer
{
    // Gives up one reference; libzip frees the source when the last one is gone.
    void operator()(zip_source_t *source) const { zip_source_free(source); }
};

// The whole content of an in-memory archive once it is closed.
QByteArray bytesOf(zip_source_t *source)
{
    if (zip_source_open(source) != 0)
        throw XlsxError(ZipReason::of(zip_source_error(source)));
    // The size is learnt by seeking to the end, then the position goes back to the start for the
    // read.
    zip_source_seek(source, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(source);
    zip_source_seek(source, 0, SEEK_SET);
    // A failed tell gives a negative size; the buffer is then empty and the error is raised below,
    // after the source is closed.
    QByteArray bytes(qsizetype(qMax<zip_int64_t>(size, 0)), Qt::Uninitialized);
    const zip_int64_t read = zip_source_read(source, bytes.data(), zip_uint64_t(bytes.size()));
    zip_source_close(source);
    if (size < 0 || read != size)
        throw XlsxError(ZipReason::of(zip_source_error(source)));
    return bytes;
}

} // namespace

// Reads the parts within the limits: first by the sizes the archive declares, then by
// what the streams really give, since a declared size may lie.
struct XlsxArchive::Reader
{
    // Borrowed: the caller keeps the archive open while the reader is in use.
    zip_t *archive;
    // Bytes unpacked so far over all parts, so the limit on the whole book holds across calls of
    // part.
    qint64 total = 0;

    std::vector<zip_stat_t> declared() const;
    QByteArray part(zip_uint64_t index, const zip_stat_t &stat);
    static XlsxError partTooLarge(const zip_stat_t &stat);
    static XlsxError wholeTooLarge();
};

std::vector<zip_stat_t> XlsxArchive::Reader::declared() const
{
    // Results stand in archive order, so a position in the list is also the entry's index for
    // part. Their names point into the archive's memory and are valid only while it is open.
    std::vector<zip_stat_t> stats;
    zip_uint64_t sum = 0;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        zip_stat_t stat;
        if (zip_stat_index(archive, zip_uint64_t(index), 0, &stat) != 0)
            throw XlsxError(archiveReason(archive));
        // An entry that declares no size passes here and is bounded by part while it is unpacked.
        if (stat.valid & ZIP_STAT_SIZE) {
            if (stat.size > zip_uint64_t(maxPartSize))
                throw partTooLarge(stat);
            // Each size is bounded before it is added and the sum is checked after each step, so
            // it cannot wrap.
            sum += stat.size;
            if (sum > zip_uint64_t(maxTotalSize))
                throw wholeTooLarge();
        }
        stats.push_back(stat);
    }
    return stats;
}

// Stops as soon as the stream gives more than declared or allowed.
QByteArray XlsxArchive::Reader::part(zip_uint64_t index, const zip_stat_t &stat)
{
    std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive, index, 0));
    if (!file)
        throw XlsxError(archiveReason(archive));
    const bool sized = stat.valid & ZIP_STAT_SIZE;
    // Without a declared size the general limit for one part applies.
    const qint64 limit = sized ? qint64(stat.size) : maxPartSize;
    QByteArray data;
    // declared has already held this size to maxPartSize, so the reservation is bounded.
    if (sized)
        data.reserve(qsizetype(limit));
    char buffer[1 << 16];
    // zip_fread gives 0 at the end of the part and a negative number on failure.
    for (zip_int64_t got; (got = zip_fread(file.get(), buffer, sizeof buffer)) != 0;) {
        if (got < 0)
            throw XlsxError(ZipReason::of(zip_file_get_error(file.get())));
        // Checked before appending, so data never grows beyond the limit. The two messages differ
        // because passing a declared size means a damaged archive, while passing the general limit
        // means a part that is too big.
        if (data.size() + got > limit) {
            if (!sized)
                throw XlsxError(partName(stat) + QStringLiteral(" распаковывается больше чем в допустимые %1")
                                                     .arg(megabytes(maxPartSize)));
            throw XlsxError(partName(stat) + QStringLiteral(" длиннее, чем объявлено в архиве: архив повреждён"));
        }
        total += got;
        if (total > maxTotalSize)
            throw wholeTooLarge();
        data.append(buffer, qsizetype(got));
    }
    // The stream ended early; the loop above catches only the opposite case.
    if (sized && data.size() != limit)
        throw XlsxError(partName(stat) + QStringLiteral(" короче, чем объявлено в архиве: архив повреждён"));
    return data;
}

XlsxError XlsxArchive::Reader::partTooLarge(const zip_stat_t &stat)
{
    return XlsxError(partName(stat) + QStringLiteral(" распаковывается в %1, а допустимо не больше %2")
                                          .arg(megabytes(stat.size), megabytes(maxPartSize)));
}

XlsxError XlsxArchive::Reader::wholeTooLarge()
{
    return XlsxError(QStringLiteral("книга распаковывается больше чем в допустимые %1").arg(megabytes(maxTotalSize)));
}

XlsxArchive XlsxArchive::read(const QString &path)
{
    int code = 0;
    std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code));
    if (!archive)
        throw XlsxError(zipReason(code));
    Reader reader{archive.get()};
    // All declared sizes are checked before the first part is unpacked, so a book that admits to
    // being too large is refused early.
    const std::vector<zip_stat_t> stats = reader.declared();
    XlsxArchive result;
    for (size_t index = 0; index < stats.size(); ++index)
        result.entries_.emplace_back(QString::fromUtf8(stats[index].name), reader.part(index, stats[index]));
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
    // The first match wins. An absent part and an empty one both give an empty array; contains
    // tells them apart.
    for (const auto &entry : entries_)
        if (entry.first == name)
            return entry.second;
    return QByteArray();
}

void XlsxArchive::setEntry(const QString &name, const QByteArray &data)
{
    // A replaced part keeps its place in the list and a new one goes to the end; zipped writes the
    // parts in this order.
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
    // Takes out every part of that name; an unknown name changes nothing.
    std::erase_if(entries_, [&name](const auto &entry) { return entry.first == name; });
}

QStringList XlsxArchive::names() const
{
    QStringList result;
    for (const auto &entry : entries_)
        result << entry.first;
    return result;
}

// Made in memory and written as a PrivateFile: a workbook of the store's data is
// readable by its owner alone and appears under its name only when whole.
void XlsxArchive::write(const QString &path) const
{
    // Packed before the file is created, so a failure in packing does not reach the target path.
    const QByteArray bytes = zipped();
    try {
        PrivateFile file(path);
        // A short write throws before commit is reached.
        if (file.device().write(bytes) != bytes.size())
            throw XlsxError(file.device().errorString());
        file.commit();
    } catch (const XlsxError &) {
        // An XlsxError goes on unchanged; other runtime errors are turned into one below, so
        // callers have a single type to catch.
        throw;
    } catch (const std::runtime_error &failure) {
        throw XlsxError(QString::fromUtf8(failure.what()));
    }
}

QByteArray XlsxArchive::zipped() const
{
    zip_error_t error;
    zip_error_init(&error);
    // An empty buffer that libzip grows as it writes. Until the archive opens, this pointer holds
    // the only reference to it.
    std::unique_ptr<zip_source_t, SourceFreer> buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    zip_t *archive = buffer ? zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error) : nullptr;
    if (!archive) {
        // The text is taken first, because zip_error_fini releases what the error holds.
        const QString reason = ZipReason::of(&error);
        zip_error_fini(&error);
        throw XlsxError(reason);
    }
    zip_error_fini(&error);
    // The open archive has taken over the first reference and drops it on close or discard; this
    // second one is what the smart pointer releases. Without it the buffer would be freed twice.
    zip_source_keep(buffer.get()); // the bytes are read from it after the archive is closed
    for (const auto &[name, data] : entries_) {
        // The final 0 leaves ownership of the bytes here: libzip does not copy them and reads them
        // in zip_close, so entries_ must stay unchanged until then.
        zip_source_t *source = zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t index = source ? zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8)
                                         : -1;
        if (index < 0) {
            const QString reason = archiveReason(archive);
            // zip_file_add takes over the source only when it succeeds, so after a failure it is
            // freed here.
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
    // The packing itself happens here. A failed close leaves the archive open, so it still has to
    // be discarded; after a successful one the pointer must not be used again.
    if (zip_close(archive) != 0) {
        const QString reason = archiveReason(archive);
        zip_discard(archive);
        throw XlsxError(reason);
    }
    return bytesOf(buffer.get());
}
