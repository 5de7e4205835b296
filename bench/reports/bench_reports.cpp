// Run by hand: build/bench/bench_reports
//  - the card report of a card with 50 articles, each with two sales, a return and a
//    markdown, prepared through the shared data module (goal: under 50 ms);
//  - 10 000 price tags prepared and exported to PDF (goal: under 3 s);
// each beside the floor: the same number of text items drawn straight into a PDF with
// QPainter, in the same run.
#include "BandedReport.h"
#include "CardPrints.h"
#include "DatabaseFactory.h"
#include "Dataset.h"
#include "Field.h"
#include "Parameter.h"
#include "ProgramValues.h"
#include "ReportLayout.h"
#include "ReportOutput.h"
#include "SqliteHandle.h"
#include "TApplication.h"
#include "TDMSprav.h"
#include "TableReportSource.h"
#include "TemplateXml.h"

#include <QDate>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Odd, so that the sorted times have a true middle: index 5 / 2 = 2 has two runs on either side.
constexpr int runs = 5;

// There is no separate warming run. The first run counts, but one slow run only moves to the end
// of the sorted list: 9, 4, 5, 4, 6 gives 5.
double medianMs(const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Counts the text objects on all pages. The other kinds are left out, because the floor draws
// nothing but texts.
int textItems(const PreparedReport &report)
{
    int count = 0;
    for (const PreparedPage &page : report.pages)
        count += int(std::count_if(page.items.begin(), page.items.end(),
                                   [](const ReportObject &item) { return item.kind == ObjectKind::Text; }));
    return count;
}

// The floor: as many texts as the report has, drawn into a PDF of as many A4 pages.
void drawTextsStraight(const QString &file, int texts, int pages)
{
    QPdfWriter writer(file);
    writer.setResolution(600);
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    // Rounded up, so the texts never need more than the given pages: 205 texts on 4 pages make 52
    // a page and 49 on the last, where 51 a page would start a fifth. The number of pages must not
    // be zero.
    const int perPage = (texts + pages - 1) / pages;
    for (int i = 0; i < texts; ++i) {
        // The writer already stands on its first page, so a break before the first text would
        // leave that page blank.
        if (i > 0 && i % perPage == 0)
            writer.newPage();
        const int k = i % perPage;
        // Three columns, filled row by row: k = 7 lands in column 1 of row 2, at x 1700 and y 380.
        painter.drawText(QRectF(200 + (k % 3) * 1500, 200 + (k / 3) * 90, 1400, 90), Qt::AlignLeft,
                         QStringLiteral("Товар %1, 1 234,50 р.").arg(i));
    }
}

// Gathers the whole card into one script and runs it at the end. The town, person, items and card
// come before the articles and movements that refer to them.
void fillCard(const QString &path)
{
    SqliteHandle db(path, false);
    QString sql = QStringLiteral("INSERT INTO Gorod (id, Name) VALUES (1, 'ЯРОСЛАВЛЬ');"
                                 "INSERT INTO Fiz (id, Name, Pasp_S, Pasp_N, ID_Gorod, Dom) VALUES "
                                 "(1, 'ИВАНОВА МАРИЯ ПЕТРОВНА', '7801', '123456', 1, '5');"
                                 "INSERT INTO Predmet (id, Name) VALUES (1, 'ВАЗА'), (2, 'ЧАСЫ'), (3, 'ШУБА');"
                                 "INSERT OR IGNORE INTO EdIzm (id, Name) VALUES (1, 'ШТ');"
                                 "INSERT INTO Card (ID, id_Fiz, DateZ) VALUES (1, 1, 46000);");
    for (int t = 1; t <= 50; ++t) {
        // Items rotate through the three ids and prices climb by 10: article 1 gets item 2 at 110,
        // article 50 gets item 3 at 600.
        sql += QStringLiteral("INSERT INTO Tovar (Id, Id_Card, Id_Predmet, Opis, Art, ID_EdIzm, Kol1, Cena1, Procent) "
                              "VALUES (%1, 1, %2, 'описание товара номер %1', 'A-%1', 1, 10, %3, 20);")
                   .arg(t)
                   .arg(t % 3 + 1)
                   .arg(100 + t * 10);
        // Four movements an article, 200 in all. The quantities agree: of 10 received, 1 + 2 are
        // sold and 1 is returned, and the markdown covers the 6 left.
        sql += QStringLiteral("INSERT INTO DProdano (ID_Tovar, DateZ, Kol, Cena) VALUES (%1, 46010, 1, %2), "
                              "(%1, 46020, 2, %2);"
                              "INSERT INTO DVozvrat (ID_Tovar, DateZ, Kol, Cena, NomAkt) VALUES (%1, 46030, 1, %2, 1);"
                              "INSERT INTO DUcenka (ID_Tovar, DateZ, Kol, Cena, Minus) VALUES (%1, 46040, 6, %2, 5);")
                   .arg(t)
                   .arg(100 + t * 10);
    }
    db.exec(sql);
}

void benchCard(const QTemporaryDir &folder)
{
    const QString path = folder.filePath(QStringLiteral("card.db"));
    DatabaseFactory::createEmpty(path);
    // The handle that fills the store is local to fillCard(), so it is gone before the data module
    // opens the same file.
    fillCard(path);
    TDMSprav module;
    module.ADOConnection1->open(path);
    // These queries and qTovarTek are opened ahead of the timing, so their first opening is not
    // part of the prepare figure. qTovarTek is given its card number before it is opened.
    for (Dataset *query : {module.qGorod, module.qStreetAll, module.qKem, module.qConst, module.qFiz, module.qCardGrid})
        query->open();
    module.qTovarTek->paramByName(QStringLiteral("Id_Card"))->setValue(1);
    module.qTovarTek->open();
    CardPrints prints(&module, nullptr);
    prints.rCard->loadFromFile(Folders.programFolder() + QStringLiteral("/frReports/Card.frf"));
    prints.rCard->setTitle(QStringLiteral("Учетная карточка №1"));
    const double prepare = medianMs([&] { prints.rCard->prepareReport(); });
    // Taken after the timed runs, so the export and the floor both work from the report already
    // prepared, and the export figure holds no preparing.
    const PreparedReport &report = prints.rCard->prepared();
    const QString pdf = folder.filePath(QStringLiteral("card.pdf"));
    const double exportPdf = medianMs([&] { ReportOutput::exportPdf(report, pdf); });
    const double floor = medianMs(
        [&] { drawTextsStraight(folder.filePath(QStringLiteral("floor.pdf")), textItems(report), report.pageCount()); });
    std::printf("card of 50 articles (200 movements): %d pages, %d texts\n", report.pageCount(), textItems(report));
    std::printf("  prepared through the data module   %8.1f ms   (goal < 50 ms)\n", prepare);
    std::printf("  exported to PDF                    %8.1f ms\n", exportPdf);
    std::printf("  floor: texts straight into a PDF   %8.1f ms\n", floor);
}

void benchTags(const QTemporaryDir &folder, int count)
{
    TableReportSource tags({"Id", "Id_Card", "Name", "Opis", "Art", "CenaTek", "DateZ"});
    // The values follow the order of the columns named above. The remainders keep them varied but
    // valid: tag 10000 gets card 501, price 1100 and 5 November, and the day never passes 28.
    for (int n = 1; n <= count; ++n)
        tags.addRow({n, 1 + n / 20, QStringLiteral("ЧАСЫ НАСТЕННЫЕ"), QStringLiteral("корпус дерево, бой, %1").arg(n % 97),
                     QStringLiteral("A-%1").arg(n), 100.0 + n % 9000, QDate(2026, 11, 1 + n % 28)});
    TableReportSource store({"Predpriyatie"}, {{QStringLiteral("ООО «Комиссионный магазин «Велмар»")}});
    const ReportTemplate tagSheet = TemplateXml::readFile(Folders.programFolder() + QStringLiteral("/frReports/Cenniki.frf"));
    // The sources are held by pointer, so both tables must outlive every prepare() below.
    const QHash<QString, ReportDataSource *> sources{{QStringLiteral("dsCenniki"), &tags},
                                                     {QStringLiteral("qConst"), &store}};
    PreparedReport report;
    const QString pdf = folder.filePath(QStringLiteral("tags.pdf"));
    // The template is read once, outside the timing, while each run lays it out afresh with a new
    // ReportLayout.
    const double prepare = medianMs([&] { report = ReportLayout(tagSheet, sources, QStringLiteral("Ценники")).prepare(); });
    // The goal covers preparing and exporting together, so both are timed as one piece of work
    // instead of adding two medians.
    const double both = medianMs([&] {
        report = ReportLayout(tagSheet, sources, QStringLiteral("Ценники")).prepare();
        ReportOutput::exportPdf(report, pdf);
    });
    const double floor = medianMs(
        [&] { drawTextsStraight(folder.filePath(QStringLiteral("floor.pdf")), textItems(report), report.pageCount()); });
    std::printf("%d price tags: %d pages, %d texts, %d barcodes\n", count, report.pageCount(), textItems(report), count);
    std::printf("  prepared                           %8.1f ms\n", prepare);
    std::printf("  prepared and exported to PDF       %8.1f ms   (goal < 3000 ms)\n", both);
    std::printf("  floor: texts straight into a PDF   %8.1f ms\n", floor);
}

} // namespace

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    TApplication::installRussianUi();
    // Must be set before the benchmarks run, since both find their report templates through
    // Folders.programFolder().
    Folders = ProgramFolders::portable(QStringLiteral(VELMAR_DIST_DIR));
    // Holds the store and all the PDFs, and removes them when main() ends.
    QTemporaryDir folder;
    benchCard(folder);
    // An optional first argument sets the number of tags; the printed goal is meant for the
    // default 10000.
    benchTags(folder, argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000);
    return 0;
}
