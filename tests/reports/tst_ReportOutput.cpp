// What leaves the program: a page painted into a picture, read back by an independent
// barcode reader; PDF files with their pages; page lists; prepared reports saved and
// loaded.
#include "ArticleBarcode.h"
#include "BarcodeSymbol.h"
#include "PagePainter.h"
#include "ReportError.h"
#include "ReportExpression.h"
#include "ReportFixture.h"
#include "ReportOutput.h"
#include "VelmarTestMain.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace ReportFixture;

namespace {

// The 50×22 mm bars sit 10 mm from the left, top and right edges of a 70×40 mm page and 8 mm from
// the bottom. A barcode reader needs that blank margin to find where the bars start and end.
PreparedPage pageWithBarcode(const QString &type, const QString &code)
{
    ReportObject bars;
    bars.kind = ObjectKind::Barcode;
    bars.barcodeType = type;
    bars.text = code;
    bars.rect = QRectF(10, 10, 50, 22);
    PreparedPage page{QSizeF(70, 40), {bars}};
    return page;
}

// What zbarimg reads in a picture, "EAN-13:2000000001258"; empty when it reads nothing.
QString readBarcode(const QImage &image)
{
    // The folder and the picture in it are deleted when this function returns, so the reader has
    // to finish first.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("page.png"));
    image.save(path);
    QProcess reader;
    reader.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), path});
    reader.waitForFinished(20000);
    return QString::fromUtf8(reader.readAllStandardOutput()).trimmed();
}

// A 70×40 mm page at 8 pixels to a millimetre gives a picture of 560×320.
QImage render(const PreparedPage &page, double pixelsPerMm)
{
    QImage image((page.size * pixelsPerMm).toSize(), QImage::Format_RGB32);
    // A new QImage holds whatever was in its memory, so the paper has to be filled white before
    // painting.
    image.fill(Qt::white);
    QPainter painter(&image);
    PagePainter::paint(painter, page, pixelsPerMm);
    return image;
}

// Texts count pages from 1 while the vector counts from 0, so "Страница 2" stands on pages[1].
PreparedReport pagesNumbered(int count)
{
    PreparedReport report;
    report.title = QStringLiteral("Проба");
    for (int i = 1; i <= count; ++i)
        report.pages.push_back(PreparedPage{QSizeF(210, 297), {text(QStringLiteral("Страница %1").arg(i), 20, 10, 20, 80)}});
    return report;
}

// Asks the pdfinfo tool for the number. Returns -1 when its output has no "Pages:" line, as when
// the file can't be read.
int pdfPages(const QString &path)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    info.waitForFinished(20000);
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    const qsizetype at = out.indexOf(QStringLiteral("Pages:"));
    // The 6 skips "Pages:" itself; the rest of that line is padding and the number, so "Pages:
    // 3" gives 3.
    return at < 0 ? -1 : out.mid(at + 6).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
}

} // namespace

// Qt Test runs the private slots in order; a slot whose name ends in _data fills the table of rows
// for the slot it is named after.
class tst_ReportOutput : public QObject
{
    Q_OBJECT

private slots:
    void barcodeReadBack_data();
    void barcodeReadBack();
    void refusedCodeGivesMessage();
    void pageList_data();
    void pageList();
    void pdfHasEveryPage();
    void savedReportLoadsTheSame();
    void foreignFileRefused();
};

void tst_ReportOutput::barcodeReadBack_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("read");
    const QString tag = ArticleBarcode::ofArticle(125);
    // The prefix is the reader's own name for the symbology, so the row fails when the digits are
    // right but the wrong kind of bars was drawn.
    QTest::newRow("EAN-13 of an article") << "ean13" << tag << "EAN-13:" + tag;
    // Letters, a hyphen and a slash can't be held by EAN-13, which takes digits.
    QTest::newRow("Code 128") << "code128" << "CARD-125/7" << "CODE-128:CARD-125/7";
}

void tst_ReportOutput::barcodeReadBack()
{
    QFETCH(QString, type);
    QFETCH(QString, code);
    QFETCH(QString, read);
    // 8 pixels to a millimetre is a 200 dpi print.
    QCOMPARE(readBarcode(render(pageWithBarcode(type, code), 8)), read);
}

void tst_ReportOutput::refusedCodeGivesMessage()
{
    // Weighted 1, 3, 1, 3 and so on, the first twelve digits add up to 2 + 3 + 2 + 15 = 22, which
    // calls for the check digit 8; the code ends in 0 and is refused.
    const BarcodeSymbol wrongCheck = BarcodeSymbol::encode(QStringLiteral("ean13"), QStringLiteral("2000000001250"));
    QVERIFY(!wrongCheck.isValid());
    QVERIFY(!wrongCheck.error().isEmpty());
    // A type the encoder doesn't know gives an invalid symbol, not an exception or some other kind
    // of bars.
    QVERIFY(!BarcodeSymbol::encode(QStringLiteral("qr"), QStringLiteral("1")).isValid());
    // The page still paints, with the reason in place of the bars.
    const QImage image = render(pageWithBarcode(QStringLiteral("ean13"), QStringLiteral("12AB")), 4);
    // "12AB" is too short for EAN-13 and has letters, so nothing readable as a barcode may appear
    // on the page.
    QVERIFY(readBarcode(image).isEmpty());
}

// The user's text counts pages from 1 and the result counts from 0: "2-3, 5" becomes 1, 2, 4, and
// the space after the comma does no harm.
void tst_ReportOutput::pageList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<QList<int>>("pages");
    QTest::newRow("first two of three") << "1,2" << 3 << QList<int>{0, 1};
    // Numbers past the last page are dropped without an error; when nothing is left, as in the
    // last row, the list is empty.
    QTest::newRow("first two of one") << "1,2" << 1 << QList<int>{0};
    QTest::newRow("range and single") << "2-3, 5" << 6 << QList<int>{1, 2, 4};
    QTest::newRow("empty is all") << "" << 3 << QList<int>{0, 1, 2};
    QTest::newRow("none beyond") << "4" << 3 << QList<int>{};
}

void tst_ReportOutput::pageList()
{
    QFETCH(QString, text);
    QFETCH(int, pageCount);
    QFETCH(QList<int>, pages);
    const std::vector<int> list = ReportOutput::pageList(text, pageCount);
    QCOMPARE(QList<int>(list.begin(), list.end()), pages);
    // A character outside the list syntax is an error, unlike a page number that is merely too
    // large.
    QVERIFY_THROWS_EXCEPTION(ReportError, ReportOutput::pageList(QStringLiteral("1;2"), 3));
}

void tst_ReportOutput::pdfHasEveryPage()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("report.pdf"));
    ReportOutput::exportPdf(pagesNumbered(3), path);
    QCOMPARE(pdfPages(path), 3);
    // The folder doesn't exist, so the file can't be created, and the caller must learn of it
    // through a ReportError.
    QVERIFY_THROWS_EXCEPTION(ReportError, ReportOutput::exportPdf(pagesNumbered(1), QStringLiteral("/nonexistent/x.pdf")));
}

void tst_ReportOutput::savedReportLoadsTheSame()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("report.vrp"));
    PreparedReport report = pagesNumbered(2);
    // The second page gets a barcode beside its text, so the file has to carry items of two kinds
    // on one page.
    report.pages[1].items.push_back(pageWithBarcode(QStringLiteral("ean13"), QStringLiteral("2000000000015")).items[0]);
    report.save(path);
    const PreparedReport back = PreparedReport::load(path);
    QCOMPARE(back.title, report.title);
    QCOMPARE(back.pageCount(), 2);
    QVERIFY(back.pages[1].items == report.pages[1].items);
    QCOMPARE(back.pages[0].size, QSizeF(210, 297));
    // The page says "Страница" with a capital and the search is in lower case, so the match
    // ignores case; the result is the page's index, 1.
    QCOMPARE(back.pagesContaining(QStringLiteral("страница 2")), std::vector<int>{1});
}

void tst_ReportOutput::foreignFileRefused()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("other.vrp"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The extension is the right one and the content isn't, so the refusal has to come from
    // reading the bytes.
    file.write("%PDF-1.4 not a report");
    // Closing flushes the buffered bytes to disk before load() opens the same path.
    file.close();
    try {
        PreparedReport::load(path);
        QFAIL("loaded a foreign file");
    } catch (const ReportError &error) {
        // The message must name the file, so that the user can tell which one was refused.
        QVERIFY(error.message().contains(path));
    }
}

VELMAR_TEST_MAIN(tst_ReportOutput)
#include "tst_ReportOutput.moc"
