// The template file format: written and read back unchanged; broken and foreign files
// refused with a message that names the file.
#include "ReportError.h"
#include "ReportFixture.h"
#include "TemplateXml.h"
#include "VelmarTestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace ReportFixture;

class tst_TemplateXml : public QObject
{
    Q_OBJECT

private slots:
    // The first test covers the good path in memory and on disk; the others expect a ReportError
    // and look at its message.
    void writtenAndReadBackUnchanged();
    void brokenFilesRefused_data();
    void brokenFilesRefused();
    void missingFileNamed();
};

namespace {

// Sets fields of the page, bands, objects and font to particular values. One that the writer or
// the reader dropped would come back with its default and break the comparison, so a new field of
// the format belongs here too.
ReportTemplate everyFeature()
{
    ReportTemplate report;
    report.page.size = QSizeF(148, 210);
    report.page.landscape = true;
    report.page.margins = QMarginsF(12.5, 8, 7, 9);
    report.page.columns = 3;
    report.page.columnGap = 2.5;

    // The quotes, the ampersand and the angle brackets have a meaning in XML, so they survive only
    // if they are escaped on writing.
    ReportObject title = text(QStringLiteral("Карточка №[dsCard.\"Id_Card\"] & <итог>"), 1, 8, 2, 100);
    title.name = QStringLiteral("Title");
    title.format = QStringLiteral("# ##0.00");
    title.font = ReportFont{QStringLiteral("DejaVu Serif"), 14.5, true, true, true};
    title.alignment = Qt::AlignRight | Qt::AlignBottom;
    title.wordWrap = true;
    title.stretch = true;
    title.frames = FrameLeft | FrameBottom;
    title.frameWidth = 0.5;
    title.frameColor = QColor(10, 20, 30);
    title.fillColor = QColor(250, 240, 200);
    title.textColor = QColor(Qt::darkBlue);
    ReportObject line;
    line.kind = ObjectKind::Line;
    // A horizontal line has no height. Qt calls such a rectangle empty, but it must be kept as it
    // is.
    line.rect = QRectF(0, 9, 180, 0);
    ReportObject box;
    box.kind = ObjectKind::Rectangle;
    box.rect = QRectF(0, 0, 20, 10);
    ReportObject picture;
    picture.kind = ObjectKind::Picture;
    picture.rect = QRectF(1, 1, 10, 10);
    // The length is given because the data holds a zero byte, at which a plain C string would end.
    // XML can't hold such bytes directly, so the picture has to be encoded in the file.
    picture.picture = QByteArray("\x89PNG\r\n\x1a\n\0\x01binary", 16);
    ReportObject code;
    code.kind = ObjectKind::Barcode;
    code.barcodeType = QStringLiteral("ean13");
    code.text = QStringLiteral("[EAN13(dsCenniki.\"Id\")]");
    code.rect = QRectF(5, 5, 40, 15);

    ReportBand header = band(BandKind::PageHeader, 12, QString(), {title, line});
    header.name = QStringLiteral("Header");
    header.printOnFirstPage = false;
    // The link is by name: it points to the band that is called "Under" below, which comes later
    // in the list.
    header.child = QStringLiteral("Under");
    ReportBand data = band(BandKind::MasterData, 20.25, QStringLiteral("dsCard"), {box, picture, code});
    data.stretch = true;
    data.keepTogether = true;
    data.startNewPage = true;
    // This band has no data source and no objects, so its row count is the one thing that tells
    // how often it repeats.
    ReportBand blank = band(BandKind::MasterData, 30, QString(), {});
    blank.rows = 12;
    ReportBand child = textBand(BandKind::Child, 4, QStringLiteral("под шапкой"));
    child.name = QStringLiteral("Under");
    report.bands = {header, data, blank, child, textBand(BandKind::PageFooter, 5, QStringLiteral("[PAGE#]"))};
    return report;
}

} // namespace

void tst_TemplateXml::writtenAndReadBackUnchanged()
{
    const ReportTemplate report = everyFeature();
    const QByteArray xml = TemplateXml::toXml(report);
    // The XML comes from memory; the second argument is a name, and no such file has to exist.
    const ReportTemplate back = TemplateXml::fromXml(xml, QStringLiteral("x.frf"));
    QVERIFY(back == report);
    // Writing the result again must give the same bytes, so opening and saving a template doesn't
    // change its file.
    QCOMPARE(TemplateXml::toXml(back), xml);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Card.frf"));
    TemplateXml::writeFile(report, path);
    QVERIFY(TemplateXml::readFile(path) == report);
}

// The reason is a piece of the message that tells one kind of damage from another; the path is
// checked separately for each row.
void tst_TemplateXml::brokenFilesRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not XML") << QByteArray("FRF2\x01\x02 binary") << "не шаблон";
    // This is well-formed XML, so it is the root element that gives it away.
    QTest::newRow("foreign XML") << QByteArray("<?xml version=\"1.0\"?><html><body/></html>") << "не шаблон";
    QTest::newRow("later version") << QByteArray("<report format=\"velmar-report\" version=\"9\"/>") << "версия";
    // The file ends with both elements still open, which is reported as a cut-off file and not as
    // bad markup.
    QTest::newRow("cut short") << QByteArray("<report format=\"velmar-report\" version=\"1\"><band kind=\"MasterData\">")
                               << "не читается: файл оборван (строка 1: ";
    // The line break puts the crossed tag on the second line, so the message must count lines from
    // 1 and point at the tag.
    QTest::newRow("tags crossed")
        << QByteArray("<report format=\"velmar-report\" version=\"1\">\n<band kind=\"MasterData\"></page></report>")
        << "не читается: разметка XML нарушена (строка 2: ";
    // An unknown band kind stops the reading and is quoted in the message; it isn't skipped, since
    // a later save would then lose the band.
    QTest::newRow("unknown band") << QByteArray("<report format=\"velmar-report\" version=\"1\"><band kind=\"Side\"/></report>")
                                  << "Side";
    QTest::newRow("unknown object")
        << QByteArray("<report format=\"velmar-report\" version=\"1\"><band kind=\"MasterData\"><circle/></band></report>")
        << "circle";
    // A value that isn't a number is refused, and the message names the attribute.
    QTest::newRow("bad number")
        << QByteArray("<report format=\"velmar-report\" version=\"1\"><band kind=\"MasterData\" height=\"ten\"/></report>")
        << "height";
}

void tst_TemplateXml::brokenFilesRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Cenniki.frf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closing flushes the content, so that readFile sees all of it.
    file.close();
    try {
        TemplateXml::readFile(path);
        // Reached when nothing was thrown. Here a template read without complaint is the failure.
        QFAIL("read a broken file");
    } catch (const ReportError &error) {
        // The message is printed when a check fails, since a bare false would not show what it
        // said.
        QVERIFY2(error.message().contains(path), qPrintable(error.message()));
        QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
    }
}

void tst_TemplateXml::missingFileNamed()
{
    try {
        TemplateXml::readFile(QStringLiteral("/nonexistent/frReports/Card.frf"));
        QFAIL("read a missing file");
    } catch (const ReportError &error) {
        // The whole text is compared, so the path, the quotes around it and the reason are all
        // fixed by this test.
        QCOMPARE(error.message(),
                 QStringLiteral("Не удалось открыть шаблон отчёта \"/nonexistent/frReports/Card.frf\": файла нет."));
    }
}

VELMAR_TEST_MAIN(tst_TemplateXml)
#include "tst_TemplateXml.moc"
