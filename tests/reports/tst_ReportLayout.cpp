// The layout of a report: where bands fall on pages, without painting.
#include "BandedReport.h"
#include "ReportError.h"
#include "ReportFixture.h"
#include "ReportLayout.h"
#include "TableReportSource.h"
#include "TemplateXml.h"
#include "VelmarTestMain.h"

#include <QTemporaryDir>
#include <QTest>

using namespace ReportFixture;

namespace {

// Rows of a detail that follow the current row of a master: the labels listed for the
// master's "n".
class FollowingSource : public ReportDataSource
{
public:
    // Keeps a reference to the master and does not own it, so the master has to outlive this
    // source. The labels are taken over by moving.
    FollowingSource(const ReportDataSource &master, QList<QStringList> rows) : master_(master), rows_(std::move(rows)) {}

    // Rewinds within the list of the master's present row. The list changes by itself when the
    // master moves on, but current_ does not, so the detail has to be rewound for each master row.
    void first() override { current_ = 0; }
    void next() override { ++current_; }
    bool eof() const override { return current_ >= mine().size(); }
    // The field name is ignored: a row has one value, whatever the template calls it.
    QVariant value(const QString &) const override { return mine().value(current_); }

private:
    // Looked up afresh on each call, so no copy can lag behind the master. The master counts from
    // 1 and the list from 0: n = 2 takes rows_[1]. An n without a list gives an empty one, and
    // eof() is true at once.
    QStringList mine() const { return rows_.value(master_.value(QStringLiteral("n")).toInt() - 1); }
    const ReportDataSource &master_;
    QList<QStringList> rows_;
    int current_ = 0;
};

// Rows 1 to count, with the label made of the prefix and the number, such as "row 1". A count of 0
// gives a source without rows.
TableReportSource numbered(int count, const QString &prefix = QString())
{
    TableReportSource source({QStringLiteral("n"), QStringLiteral("label")});
    for (int i = 1; i <= count; ++i)
        source.addRow({i, prefix + QString::number(i)});
    return source;
}

// Page texts joined: words by spaces, pages by " | ", leaving out the page header and footer.
QString bodies(const PreparedReport &report)
{
    QStringList pages;
    for (const QStringList &texts : textsOf(report)) {
        QStringList body;
        for (const QString &text : texts) {
            // The header's text is the same on each page, but the footer's carries page numbers,
            // as in "PF 1/2", so it is recognised by its beginning.
            if (text != QLatin1String("PH") && !text.startsWith(QLatin1String("PF")))
                body << text;
        }
        pages << body.join(QLatin1Char(' '));
    }
    return pages.join(QStringLiteral(" | "));
}

// The two bands take 20 of the 80 mm between the margins and leave 60 for the rest. They are bands
// 0 and 1, and tests that change them rely on that order.
ReportTemplate withHeaderAndFooter()
{
    ReportTemplate report = smallPage();
    report.bands.push_back(textBand(BandKind::PageHeader, 10, QStringLiteral("PH")));
    // The first page's footer shows the total too, a number that is not known until the last page
    // has been laid out.
    report.bands.push_back(textBand(BandKind::PageFooter, 10, QStringLiteral("PF [PAGE#]/[TOTALPAGES]")));
    return report;
}

// Lays the template out with "Проба" as the title, which is what [TITLE] prints. The sources stay
// with the caller and have to live through the call.
PreparedReport prepare(const ReportTemplate &report, const QHash<QString, ReportDataSource *> &sources)
{
    return ReportLayout(report, sources, QStringLiteral("Проба")).prepare();
}

} // namespace

// Each test builds a small template in code, lays it out over sources held in memory and compares
// the texts or rectangles of the pages. The usable area of smallPage() runs from 10 to 90 mm
// downwards and is 80 mm wide, so the expected page breaks can be worked out from the band heights
// alone. The hostile templates take the longer way through a file and BandedReport, because their
// messages must name that file.
class tst_ReportLayout : public QObject
{
    Q_OBJECT

private slots:
    void bandOrder();
    void pageBreaks_data();
    void pageBreaks();
    void firstPageWithoutHeaderAndFooter();
    void keepTogether_data();
    void keepTogether();
    void aggregates_data();
    void aggregates();
    void detailFootersPerMaster();
    void pageFooterSumsItsPage();
    void stretchingText();
    void labelsInColumns();
    void newPageAndChild();
    void unknownSourceNamed();
    void hostileTemplatesRefused_data();
    void hostileTemplatesRefused();
};

void tst_ReportLayout::bandOrder()
{
    ReportTemplate report = smallPage();
    // Listed out of order: the kind of a band decides where it prints.
    report.bands = {textBand(BandKind::PageFooter, 5, QStringLiteral("PF")),
                    textBand(BandKind::ReportSummary, 5, QStringLiteral("RS")),
                    textBand(BandKind::MasterHeader, 5, QStringLiteral("MH")),
                    textBand(BandKind::MasterData, 5, QStringLiteral("[ds.label]"), QStringLiteral("ds")),
                    textBand(BandKind::MasterFooter, 5, QStringLiteral("MF")),
                    textBand(BandKind::ColumnHeader, 5, QStringLiteral("CH")),
                    textBand(BandKind::PageHeader, 5, QStringLiteral("PH")),
                    textBand(BandKind::ReportTitle, 5, QStringLiteral("T [TITLE]"))};
    TableReportSource ds = numbered(2, QStringLiteral("row "));
    // The source is registered as "DS" while the band asks for "ds": case does not matter in
    // source names.
    const PreparedReport prepared = prepare(report, {{QStringLiteral("DS"), &ds}});
    QCOMPARE(prepared.pageCount(), 1);
    QCOMPARE(textsOf(prepared.pages[0]), QStringList({"T Проба", "PH", "CH", "MH", "row 1", "row 2", "MF", "RS", "PF"}));
    QCOMPARE(itemWithText(prepared.pages[0], QStringLiteral("T Проба"))->rect.topLeft(), QPointF(10, 10));
    // Four bands of 5 mm stand above it, the title, PH, CH and MH: 10 + 4 * 5 = 30.
    QCOMPARE(itemWithText(prepared.pages[0], QStringLiteral("row 1"))->rect.y(), 30.0);
    // The page footer sits on the bottom margin, whatever is above it.
    QCOMPARE(itemWithText(prepared.pages[0], QStringLiteral("PF"))->rect.bottom(), 90.0);
}

void tst_ReportLayout::pageBreaks_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<double>("rowHeight");
    QTest::addColumn<bool>("title");
    // The length of the list is also the expected number of pages.
    QTest::addColumn<QList<int>>("rowsPerPage");
    // 60 mm between the page header and footer.
    QTest::newRow("one page, full") << 6 << 10.0 << false << QList<int>{6};
    // Six rows of 10 mm fill the 60 mm exactly, so a band that just fits must stay on the page and
    // the seventh goes over.
    QTest::newRow("one over") << 7 << 10.0 << false << QList<int>{6, 1};
    // The title takes 10 mm on the first page only, leaving 50 mm there and the full 60 mm on the
    // second.
    QTest::newRow("title takes room") << 7 << 10.0 << true << QList<int>{5, 2};
    // A report without rows still prints one page with its header and footer.
    QTest::newRow("no rows") << 0 << 10.0 << false << QList<int>{0};
    // Six rows take 54 mm and a seventh would need 63, so the last 6 mm stay empty.
    QTest::newRow("uneven height") << 13 << 9.0 << false << QList<int>{6, 6, 1};
}

void tst_ReportLayout::pageBreaks()
{
    QFETCH(int, rows);
    QFETCH(double, rowHeight);
    QFETCH(bool, title);
    QFETCH(QList<int>, rowsPerPage);
    ReportTemplate report = withHeaderAndFooter();
    if (title)
        report.bands.push_back(textBand(BandKind::ReportTitle, 10, QStringLiteral("TITLE")));
    report.bands.push_back(textBand(BandKind::MasterData, rowHeight, QStringLiteral("[ds.n]"), QStringLiteral("ds")));
    TableReportSource ds = numbered(rows);
    const PreparedReport prepared = prepare(report, {{QStringLiteral("ds"), &ds}});

    QCOMPARE(prepared.pageCount(), int(rowsPerPage.size()));
    int row = 0;
    for (int page = 0; page < prepared.pageCount(); ++page) {
        QStringList texts = textsOf(prepared.pages[size_t(page)]);
        // The title prints above the page header; with it removed, the header is the first text on
        // the first page as well.
        texts.removeAll(QStringLiteral("TITLE"));
        // The header and footer on every page, the footer with the page count.
        QCOMPARE(texts.first(), QStringLiteral("PH"));
        QCOMPARE(texts.last(), QStringLiteral("PF %1/%2").arg(page + 1).arg(prepared.pageCount()));
        // Two of the texts are the header and the footer.
        QCOMPARE(int(texts.size()) - 2, rowsPerPage[page]);
        // The row number runs on across the pages, so a row lost or printed twice at a break fails
        // here.
        for (int i = 1; i < texts.size() - 1; ++i)
            QCOMPARE(texts[i], QString::number(++row));
    }
    // Catches rows missing from the end, which the loop above would not miss.
    QCOMPARE(row, rows);
}

void tst_ReportLayout::firstPageWithoutHeaderAndFooter()
{
    ReportTemplate report = withHeaderAndFooter();
    // Bands 0 and 1 are the header and footer put there by withHeaderAndFooter().
    report.bands[0].printOnFirstPage = false;
    report.bands[1].printOnFirstPage = false;
    report.bands.push_back(textBand(BandKind::MasterData, 10, QStringLiteral("[ds.n]"), QStringLiteral("ds")));
    TableReportSource ds = numbered(10);
    const PreparedReport prepared = prepare(report, {{QStringLiteral("ds"), &ds}});
    // The first page has the whole 80 mm for rows.
    QCOMPARE(textsOf(prepared.pages[0]), QStringList({"1", "2", "3", "4", "5", "6", "7", "8"}));
    // The second page has both bands again, and its number counts the first page even though that
    // one printed no footer.
    QCOMPARE(textsOf(prepared.pages[1]), QStringList({"PH", "9", "10", "PF 2/2"}));
}

void tst_ReportLayout::keepTogether_data()
{
    // One list of detail labels for each master row; the expected pages are written the way
    // bodies() joins them.
    QTest::addColumn<QList<QStringList>>("details");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<QString>("pages");
    // A master with its two details takes 30 mm, so two groups fill a page exactly and keeping
    // them together changes nothing.
    const QList<QStringList> fitting{{"a", "b"}, {"a", "b"}, {"a", "b"}};
    // The second group needs 40 mm and finds 30. Loose, its last detail goes over alone; kept, the
    // whole group moves to the next page.
    const QList<QStringList> split{{"a", "b"}, {"a", "b", "c"}};
    // The second group needs 90 mm and fits on no page. It still starts on a fresh one, then
    // breaks where the 60 mm end, after the master and five details.
    const QList<QStringList> tooTall{{"a"}, {"a", "b", "c", "d", "e", "f", "g", "h"}};
    QTest::newRow("fits, loose") << fitting << false << "M1 a b M2 a b | M3 a b";
    QTest::newRow("fits, kept") << fitting << true << "M1 a b M2 a b | M3 a b";
    QTest::newRow("split, loose") << split << false << "M1 a b M2 a b | c";
    QTest::newRow("split, kept") << split << true << "M1 a b | M2 a b c";
    QTest::newRow("taller than a page, kept") << tooTall << true << "M1 a | M2 a b c d e | f g h";
}

void tst_ReportLayout::keepTogether()
{
    QFETCH(QList<QStringList>, details);
    QFETCH(bool, keep);
    QFETCH(QString, pages);
    ReportTemplate report = withHeaderAndFooter();
    report.bands.push_back(textBand(BandKind::MasterData, 10, QStringLiteral("M[ds.n]"), QStringLiteral("ds")));
    // Has to come before the detail band is added, while back() is still the master band.
    report.bands.back().keepTogether = keep;
    report.bands.push_back(textBand(BandKind::DetailData, 10, QStringLiteral("[det.x]"), QStringLiteral("det")));
    // As many masters as there are lists, so that n picks out a list for every master row.
    TableReportSource ds = numbered(int(details.size()));
    FollowingSource det(ds, details);
    QCOMPARE(bodies(prepare(report, {{QStringLiteral("ds"), &ds}, {QStringLiteral("det"), &det}})), pages);
}

void tst_ReportLayout::aggregates_data()
{
    QTest::addColumn<QString>("footer");
    QTest::addColumn<QString>("expected");
    // Master rows: 3, 10, -2, 7; the second one's value is missing in "w".
    QTest::newRow("sum") << "[SUM(ds.v)]" << "18";
    QTest::newRow("count") << "[COUNT()]" << "4";
    QTest::newRow("minimum") << "[MIN(ds.v)]" << "-2";
    QTest::newRow("maximum") << "[MAX(ds.v)]" << "10";
    // The expression is worked out for each row and then summed: 6 + 20 - 4 + 14 = 36.
    QTest::newRow("sum of an expression") << "[SUM(ds.v * 2)]" << "36";
    // Aggregates can be part of a larger expression: 18 / 4 = 4.5, and FORMAT adds the second
    // decimal.
    QTest::newRow("average by hand") << "[FORMAT(SUM(ds.v) / COUNT(), '0.00')]" << "4,50";
    // The three values present are 3, -2 and 7, with a sum of 8.
    QTest::newRow("nulls left out") << "[SUM(ds.w)] [MIN(ds.w)]" << "8 -2";
    QTest::newRow("formatted") << "Итого: [SUM(ds.v)] руб." << "Итого: 18,00 руб.";
}

void tst_ReportLayout::aggregates()
{
    QFETCH(QString, footer);
    QFETCH(QString, expected);
    ReportTemplate report = smallPage();
    report.bands.push_back(textBand(BandKind::MasterData, 5, QStringLiteral("[ds.v]"), QStringLiteral("ds")));
    report.bands.push_back(textBand(BandKind::MasterFooter, 5, footer));
    // The same text goes into the master footer and the report summary. With a single master band
    // both cover the same rows and must agree.
    report.bands.push_back(textBand(BandKind::ReportSummary, 5, footer));
    if (footer.startsWith(QStringLiteral("Итого"))) {
        // Bands 1 and 2 are the footer and the summary; the data band keeps its plain numbers.
        for (size_t i : {1, 2})
            report.bands[i].objects[0].format = QStringLiteral("# ##0.00");
    }
    TableReportSource ds({QStringLiteral("v"), QStringLiteral("w")},
                         {{3, 3}, {10, QVariant()}, {-2, -2}, {7, 7}});
    const QStringList texts = textsOf(prepare(report, {{QStringLiteral("ds"), &ds}}).pages[0]);
    // The first four texts are the data rows themselves.
    QCOMPARE(texts.mid(4), QStringList({expected, expected}));
}

void tst_ReportLayout::detailFootersPerMaster()
{
    ReportTemplate report = smallPage();
    report.bands.push_back(textBand(BandKind::MasterData, 5, QStringLiteral("M[ds.n]"), QStringLiteral("ds")));
    report.bands.push_back(textBand(BandKind::DetailHeader, 5, QStringLiteral("DH")));
    // The line number starts again under each master: the only detail of the third one prints
    // "1.5".
    report.bands.push_back(textBand(BandKind::DetailData, 5, QStringLiteral("[LINE#].[det.x]"), QStringLiteral("det")));
    // Sum and count start again as well: 1 + 2 = 3 over two rows, then 5 over one.
    report.bands.push_back(textBand(BandKind::DetailFooter, 5, QStringLiteral("DF [SUM(det.x)]/[COUNT()]")));
    report.bands.push_back(textBand(BandKind::ReportSummary, 5, QStringLiteral("RS [COUNT()]")));
    TableReportSource ds = numbered(3);
    // The second master has no details: it prints no detail header or footer.
    FollowingSource det(ds, {{"1", "2"}, {}, {"5"}});
    const PreparedReport prepared = prepare(report, {{QStringLiteral("ds"), &ds}, {QStringLiteral("det"), &det}});
    QCOMPARE(textsOf(prepared.pages[0]),
             QStringList({"M1", "DH", "1.1", "2.2", "DF 3/2", "M2", "M3", "DH", "1.5", "DF 5/1", "RS 3"}));
}

void tst_ReportLayout::pageFooterSumsItsPage()
{
    ReportTemplate report = smallPage();
    report.bands.push_back(textBand(BandKind::MasterData, 20, QStringLiteral("[ds.n]"), QStringLiteral("ds")));
    report.bands.push_back(textBand(BandKind::PageFooter, 10, QStringLiteral("PF [SUM(ds.n)]")));
    TableReportSource ds = numbered(5);
    const PreparedReport prepared = prepare(report, {{QStringLiteral("ds"), &ds}});
    // The footer leaves 70 mm, room for three rows of 20. Its sum starts again on each page: 1 + 2
    // + 3 = 6, then 4 + 5 = 9.
    QCOMPARE(textsOf(prepared), QList<QStringList>({{"1", "2", "3", "PF 6"}, {"4", "5", "PF 9"}}));
}

void tst_ReportLayout::stretchingText()
{
    ReportTemplate report = smallPage();
    // The numbers are top, height, left and width, measured from the band's corner.
    ReportObject note = text(QStringLiteral("[ds.label]"), 2, 5, 0, 30);
    note.wordWrap = true;
    ReportObject cell = text(QStringLiteral("рамка"), 0, 7, 40, 20);
    cell.frames = FrameAll;
    // The cell's own text is short, so if it grows, it does so because the band did.
    cell.stretch = true;
    ReportBand row = band(BandKind::MasterData, 7, QStringLiteral("ds"), {note, cell});
    // Lets the band grow with the wrapped note; without it the row would be expected to keep its 7
    // mm.
    row.stretch = true;
    report.bands.push_back(row);
    report.bands.push_back(textBand(BandKind::ReportSummary, 5, QStringLiteral("конец")));
    TableReportSource ds({QStringLiteral("label")},
                         {{QStringLiteral("короткий")},
                          {QStringLiteral("очень длинное описание товара, которое не помещается в одну строку")}});
    // Copied out of the temporary report, because the pointers collected below point into this
    // page's items.
    const PreparedPage page = prepare(report, {{QStringLiteral("ds"), &ds}}).pages[0];

    // A short text keeps the band's height; a long one grows it, and the framed cell with it.
    const QList<const ReportObject *> frames = [&page] {
        QList<const ReportObject *> found;
        for (const ReportObject &item : page.items) {
            if (item.text == QStringLiteral("рамка"))
                found << &item;
        }
        return found;
    }();
    QCOMPARE(frames.size(), 2);
    // The left margin of 10 and the cell's own 40 give 50; the height is still the designed 7.
    QCOMPARE(frames[0]->rect, QRectF(50, 10, 20, 7));
    // The second row starts at 10 + 7 = 17, which also shows that the first one did not grow.
    QCOMPARE(frames[1]->rect.y(), 17.0);
    // A lower bound and not an exact height, since the number of wrapped lines depends on the font
    // in use.
    QVERIFY2(frames[1]->rect.height() > 12, qPrintable(QString::number(frames[1]->rect.height())));
    const ReportObject *end = itemWithText(page, QStringLiteral("конец"));
    // The band below has to start where the grown row ends, not where the template's height would
    // put it.
    QCOMPARE(end->rect.y(), frames[1]->rect.bottom());
}

void tst_ReportLayout::labelsInColumns()
{
    ReportTemplate report = smallPage();
    report.page.columns = 3;
    report.page.columnGap = 5;
    report.bands.push_back(textBand(BandKind::MasterData, 20, QStringLiteral("[ds.n]"), QStringLiteral("ds")));
    report.bands.push_back(textBand(BandKind::ReportSummary, 5, QStringLiteral("итого")));
    TableReportSource ds = numbered(14);
    const PreparedReport prepared = prepare(report, {{QStringLiteral("ds"), &ds}});
    // Two gaps of 5 mm come off the 80 mm, and the remaining 70 are shared by three columns.
    QCOMPARE(report.page.columnWidth(), 70.0 / 3);
    // Four rows of three on the first page (80 mm), then the rest.
    QCOMPARE(prepared.pageCount(), 2);
    QCOMPARE(textsOf(prepared.pages[0]).size(), 12);
    const ReportObject *fifth = itemWithText(prepared.pages[0], QStringLiteral("5"));
    // Labels fill a row from left to right before going down, so the fifth is the second label in
    // the second row: one column and one gap to the right, 20 mm down.
    QCOMPARE(fifth->rect.topLeft(), QPointF(10 + 70.0 / 3 + 5, 30));
    QCOMPARE(textsOf(prepared.pages[1]), QStringList({"13", "14", "итого"}));
    // The summary goes below the whole row of labels, 10 + 20 = 30, although that row is not full.
    QCOMPARE(itemWithText(prepared.pages[1], QStringLiteral("итого"))->rect.y(), 30.0);
}

void tst_ReportLayout::newPageAndChild()
{
    ReportTemplate report = smallPage();
    ReportBand first = textBand(BandKind::MasterData, 5, QStringLiteral("A[a.n]"), QStringLiteral("a"));
    // The child is found by its name, not by its place: it is listed last in the template and
    // still prints under each A row.
    first.child = QStringLiteral("note");
    ReportBand note = textBand(BandKind::Child, 5, QStringLiteral("под A"));
    note.name = QStringLiteral("note");
    ReportBand second = textBand(BandKind::MasterData, 5, QStringLiteral("B[b.n]"), QStringLiteral("b"));
    second.startNewPage = true;
    report.bands = {first, second, note};
    TableReportSource a = numbered(2), b = numbered(2);
    const PreparedReport prepared = prepare(report, {{QStringLiteral("a"), &a}, {QStringLiteral("b"), &b}});
    // The new-page band starts a page for each of its rows but the first on a fresh page.
    QCOMPARE(textsOf(prepared), QList<QStringList>({{"A1", "под A", "A2", "под A"}, {"B1"}, {"B2"}}));
}

void tst_ReportLayout::unknownSourceNamed()
{
    ReportTemplate report = smallPage();
    // The text holds no field, so the error can come only from the band's own source.
    report.bands.push_back(textBand(BandKind::MasterData, 5, QStringLiteral("x"), QStringLiteral("dsNone")));
    try {
        prepare(report, {});
        QFAIL("prepared without its source");
    } catch (const ReportError &error) {
        QVERIFY2(error.message().contains(QStringLiteral("dsNone")), qPrintable(error.message()));
    }
}

// Templates made to break the engine: expressions nested thousands deep, which overflowed
// the stack of the recursive parser or evaluator, and bands that are their own children.
// Each is refused with a message naming the template's file and the place.
void tst_ReportLayout::hostileTemplatesRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("children"); // "band>child"
    QTest::addColumn<QStringList>("named");
    const QStringList none;
    // Ends just where the quoted expression begins, so a row can append the first characters it
    // expects to see there.
    const QString tooDeep = QStringLiteral("полоса №1 \"Строки\", объект №1: ошибка в выражении [");
    const QString limit = QStringLiteral("вложено глубже 200 уровней");
    QTest::newRow("5000 nested brackets") << "[" + QString(5000, '(') + "1" + QString(5000, ')') + "]" << none
                                          << QStringList{tooDeep + "((((", limit};
    // Arguments of functions count as levels in the same way as brackets.
    QTest::newRow("5000 nested calls")
        << "[" + QString("FORMAT(").repeated(5000) + "1" + QString(", '0')").repeated(5000) + "]" << none
        << QStringList{tooDeep + "FORMAT(", limit};
    QTest::newRow("100000 nots") << "[" + QString("not ").repeated(100000) + "1]" << none
                                 << QStringList{tooDeep, limit};
    QTest::newRow("100000 minuses") << "[" + QString(100000, '-') + "1]" << none << QStringList{tooDeep, limit};
    // The ellipsis shows that a long expression is quoted in part only.
    QTest::newRow("100000 additions") << "[1" + QString("+1").repeated(100000) + "]" << none
                                      << QStringList{tooDeep + "1+1+1", "…]", limit};
    QTest::newRow("a band its own child") << "x" << QStringList{"Примечание>Примечание"}
                                          << QStringList{"полоса \"Примечание\" указана дочерней полосой самой себя"};
    // The chain starts at "Строки", which is not part of the circle, so the message names only the
    // bands that close it.
    QTest::newRow("children in a circle") << "x" << QStringList{"Строки>А", "А>Б", "Б>А"}
                                          << QStringList{"дочерние полосы замыкаются в круг: \"А\" → \"Б\" → \"А\""};
}

void tst_ReportLayout::hostileTemplatesRefused()
{
    QFETCH(QString, text);
    QFETCH(QStringList, children);
    QFETCH(QStringList, named);
    ReportTemplate report = smallPage();
    ReportBand rows = textBand(BandKind::MasterData, 5, text);
    rows.name = QStringLiteral("Строки");
    // The band has no source, so its number of rows is set by hand.
    rows.rows = 1;
    report.bands.push_back(rows);
    for (const QString &link : children) {
        const QString name = link.section('>', 0, 0);
        // Creates a child band when a link first names it on the left. "Строки" exists already and
        // is just linked.
        if (!report.bandNamed(name)) {
            report.bands.push_back(textBand(BandKind::Child, 5, QStringLiteral("под строкой")));
            report.bands.back().name = name;
        }
        for (ReportBand &band : report.bands) {
            // The link is stored as a name, so it may point to a band that a later link will
            // create.
            if (band.name == name)
                band.child = link.section('>', 1);
        }
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Card.frf"));
    // Goes through a real file, because the message is expected to name the path the template came
    // from.
    TemplateXml::writeFile(report, path);
    BandedReport banded;
    // Stands outside the try block: such a template has to load, and the refusal is expected from
    // the preparing.
    banded.loadFromFile(path);
    try {
        banded.prepareReport();
        QFAIL("prepared a hostile template");
    } catch (const ReportError &error) {
        const QString fileNamed = QStringLiteral("Шаблон отчёта \"%1\": ").arg(path);
        QVERIFY2(error.message().startsWith(fileNamed), qPrintable(error.message()));
        for (const QString &part : named)
            QVERIFY2(error.message().contains(part), qPrintable(error.message()));
        // Keeps an expression of 100000 characters from being copied whole into the message.
        QVERIFY2(error.message().size() < 300, qPrintable(error.message()));
    }
}

VELMAR_TEST_MAIN(tst_ReportLayout)
#include "tst_ReportLayout.moc"
