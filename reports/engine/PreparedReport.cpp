/*
 * Searches the pages of a prepared report and writes and reads its file. The file is a
 * QDataStream: the magic bytes and the version, then the title and the page count, and for each
 * page its size, item count and items. save() and load(), like the two stream operators, have to
 * agree on this order field by field. Failures they detect reach the caller as a ReportError with
 * the file name.
 */
#include "PreparedReport.h"

#include "ReportError.h"

#include "PrivateFile.h"

#include <QDataStream>
#include <QFile>

namespace {

const QByteArray magic = QByteArrayLiteral("VELMAR-PREPARED-REPORT");
constexpr qint32 fileVersion = 1;

// Kind, alignment and frames go out as qint32, which fixes their stored width. The fields carry no
// tags: a change of order or type here needs the same change in operator>> and a new fileVersion.
QDataStream &operator<<(QDataStream &out, const ReportObject &item)
{
    out << qint32(item.kind) << item.rect << item.text << item.font.family << item.font.size << item.font.bold
        << item.font.italic << item.font.underline << qint32(item.alignment) << item.wordWrap << qint32(item.frames)
        << item.frameWidth << item.frameColor << item.fillColor << item.textColor << item.barcodeType << item.picture;
    return out;
}

QDataStream &operator>>(QDataStream &in, ReportObject &item)
{
    qint32 kind = 0, alignment = 0, frames = 0;
    in >> kind >> item.rect >> item.text >> item.font.family >> item.font.size >> item.font.bold >> item.font.italic
        >> item.font.underline >> alignment >> item.wordWrap >> frames >> item.frameWidth >> item.frameColor
        >> item.fillColor >> item.textColor >> item.barcodeType >> item.picture;
    item.kind = ObjectKind(kind);
    item.alignment = alignment;
    item.frames = frames;
    return in;
}

} // namespace

std::vector<int> PreparedReport::pagesContaining(const QString &text) const
{
    std::vector<int> found;
    for (int page = 0; page < pageCount(); ++page) {
        for (const ReportObject &item : pages[size_t(page)].items) {
            if (item.kind == ObjectKind::Text && item.text.contains(text, Qt::CaseInsensitive)) {
                found.push_back(page);
                // One matching item is enough, which keeps a page from being listed twice.
                break;
            }
        }
    }
    return found;
}

// A prepared report holds the store's data as printed: a private file, replaced whole.
void PreparedReport::save(const QString &fileName) const
{
    QString reason;
    try {
        PrivateFile file(fileName, PrivateFile::Existing::Replace);
        QDataStream out(&file.device());
        out.setVersion(QDataStream::Qt_6_0);
        out << magic << fileVersion << title << qint32(pages.size());
        for (const PreparedPage &page : pages) {
            out << page.size << qint32(page.items.size());
            for (const ReportObject &item : page.items)
                out << item;
        }
        // Only a stream without write errors is committed; otherwise the reason is taken while the
        // file object is in scope and control falls through to the throw.
        if (out.status() == QDataStream::Ok)
            return file.commit();
        reason = file.device().errorString();
    } catch (const std::runtime_error &failure) {
        reason = QString::fromUtf8(failure.what());
    }
    throw ReportError(QStringLiteral("Не удалось сохранить отчёт в файл \"%1\": %2.").arg(fileName, reason));
}

PreparedReport PreparedReport::load(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Не удалось открыть отчёт \"%1\": %2.").arg(fileName, file.errorString()));
    QDataStream in(&file);
    // The same version as in save(), since QDataStream encodes some Qt types differently from
    // version to version.
    in.setVersion(QDataStream::Qt_6_0);
    QByteArray header;
    qint32 version = 0, pageCount = 0;
    in >> header >> version;
    if (header != magic || version != fileVersion)
        throw ReportError(QStringLiteral("Файл \"%1\" не является сохранённым отчётом программы.").arg(fileName));
    PreparedReport report;
    in >> report.title >> pageCount;
    // The counts come from the file, so nothing is reserved from them, and the status test ends
    // the loops when the data runs out before the count does.
    for (qint32 p = 0; p < pageCount && in.status() == QDataStream::Ok; ++p) {
        PreparedPage page;
        qint32 itemCount = 0;
        in >> page.size >> itemCount;
        for (qint32 i = 0; i < itemCount && in.status() == QDataStream::Ok; ++i) {
            ReportObject item;
            in >> item;
            page.items.push_back(item);
        }
        report.pages.push_back(std::move(page));
    }
    if (in.status() != QDataStream::Ok)
        throw ReportError(QStringLiteral("Файл отчёта \"%1\" повреждён.").arg(fileName));
    return report;
}
