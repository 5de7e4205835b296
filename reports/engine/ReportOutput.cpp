/*
 * Sends prepared pages to a PDF file or a printer. Both routes set up their device with the layout
 * of the first page to be output and then share paintPages(), which sets the layout of each later
 * page itself. Page numbers in a list text count from 1, while the lists passed between the
 * methods count from 0.
 */
#include "ReportOutput.h"

#include "PagePainter.h"
#include "ReportError.h"

#include "PrivateFile.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>

namespace {

// The page size is given upright and the turn is carried by the orientation: 297 x 210 becomes 210
// x 297 with Landscape. Margins are zero because the items' positions already include the page's
// margins.
QPageLayout layoutOf(const PreparedPage &page)
{
    const QSizeF size = page.size;
    const bool landscape = size.width() > size.height();
    const QPageSize pageSize(landscape ? size.transposed() : size, QPageSize::Millimeter);
    return QPageLayout(pageSize, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

} // namespace

// A printed form carries passports and addresses: the file is private, and a file the
// user chose to overwrite is replaced whole, taking the same mode.
void ReportOutput::exportPdf(const PreparedReport &report, const QString &fileName)
{
    try {
        writePdf(report, fileName);
    } catch (const ReportError &) {
        // Passed on unchanged, so that an error already worded for the user is not wrapped in a
        // second message.
        throw;
    } catch (const std::runtime_error &failure) {
        throw ReportError(QStringLiteral("Не удалось сохранить отчёт \"%1\" в файл PDF:\n%2")
                              .arg(report.title, QString::fromUtf8(failure.what())));
    }
}

void ReportOutput::writePdf(const PreparedReport &report, const QString &fileName)
{
    PrivateFile file(fileName, PrivateFile::Existing::Replace);
    {
        // The writer lives in its own block so that it is destroyed, and done with the device,
        // before the file is committed. If painting throws, commit() is not reached.
        QPdfWriter writer(&file.device());
        writer.setTitle(report.title);
        writer.setCreator(QStringLiteral("Велмар"));
        writer.setResolution(600);
        // Set before painting starts, because the painter opens the first page with the layout
        // then in force.
        if (!report.pages.empty())
            writer.setPageLayout(layoutOf(report.pages.front()));
        std::vector<int> all;
        for (int i = 0; i < report.pageCount(); ++i)
            all.push_back(i);
        // At 600 dots per inch this is about 23.6 pixels per millimetre.
        paintPages(report, writer, all, 1, writer.resolution() / 25.4);
    }
    file.commit();
}

std::vector<int> ReportOutput::pageList(const QString &text, int pageCount)
{
    std::vector<int> pages;
    if (text.trimmed().isEmpty()) {
        for (int i = 0; i < pageCount; ++i)
            pages.push_back(i);
        return pages;
    }
    static const QRegularExpression part(QStringLiteral("^\\s*(\\d+)\\s*(?:-\\s*(\\d+)\\s*)?$"));
    // The order written and repeats are kept: "2,1,2" gives 1, 0, 1. Pages outside the report are
    // dropped, so "1-3,5" of a four-page report gives 0, 1, 2, and "3-1" gives nothing. An empty
    // piece, as in "1,,2", is an error.
    for (const QString &piece : text.split(QLatin1Char(','))) {
        const QRegularExpressionMatch match = part.match(piece);
        if (!match.hasMatch())
            throw ReportError(QStringLiteral("Неверный список страниц \"%1\".").arg(text));
        const int from = match.captured(1).toInt();
        const int to = match.captured(2).isEmpty() ? from : match.captured(2).toInt();
        for (int page = from; page <= to; ++page) {
            if (page >= 1 && page <= pageCount)
                pages.push_back(page - 1);
        }
    }
    return pages;
}

void ReportOutput::print(const PreparedReport &report, QPrinter &printer, const QString &pages, int copies)
{
    const std::vector<int> list = pageList(pages, report.pageCount());
    if (list.empty())
        return;
    printer.setDocName(report.title);
    printer.setFullPage(true);
    printer.setPageLayout(layoutOf(report.pages[size_t(list.front())]));
    paintPages(report, printer, list, qMax(1, copies), printer.resolution() / 25.4);
}

void ReportOutput::paintPages(const PreparedReport &report, QPagedPaintDevice &device, const std::vector<int> &pages,
                              int copies, double pixelsPerMm)
{
    QPainter painter;
    if (!painter.begin(&device))
        throw ReportError(QStringLiteral("Не удалось вывести отчёт \"%1\" на печать или в файл.").arg(report.title));
    bool first = true;
    // Copies come out as whole sets: two copies of pages 1 and 2 print as 1, 2, 1, 2.
    for (int copy = 0; copy < copies; ++copy) {
        for (int index : pages) {
            const PreparedPage &page = report.pages[size_t(index)];
            // begin() has already opened the first page. For the others the layout must be set
            // before newPage(), since it applies from the next page on.
            if (!first) {
                device.setPageLayout(layoutOf(page));
                device.newPage();
            }
            first = false;
            PagePainter::paint(painter, page, pixelsPerMm);
        }
    }
    painter.end();
}
