// How long the period goods reports take on a large store: for one month and for one
// year, the report's query opened through the data-access layer as the dialog opens it,
// and the workbook filled from the shipped template, each timed apart, beside the plain
// join of Card and Tovar over the same period opened the same way in the same run.
//
//   build/bench/bench_period_reports <store.db> [folder]
//
// With a folder, the last workbook of each report and period stays there to be looked at.
// Make the store with: build/tools/velmar-dbtool --demo large --until 2026-12-01 <store.db>
#include "Connection.h"
#include "Dataset.h"
#include "DatasetXlsxSource.h"
#include "DateSerial.h"
#include "Field.h"
#include "Parameter.h"
#include "SqlError.h"
#include "XlsxError.h"
#include "XlsxTemplateFiller.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Median of five runs after one warming run, in milliseconds.
double medianMs(const std::function<void()> &work)
{
    work();
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[2];
}

// Medians of five runs of two works taken in turn, after one warming run of each: each
// then finds the database's page cache as the other left it, not filled with its own
// pages alone (the plain join of a year fits the cache, the report's wider rows do not).
std::pair<double, double> medianPairMs(const std::function<void()> &first, const std::function<void()> &second)
{
    first();
    second();
    std::vector<double> times[2];
    for (int i = 0; i < 5; ++i) {
        for (int which = 0; which < 2; ++which) {
            QElapsedTimer timer;
            timer.start();
            (which == 0 ? first : second)();
            times[which].push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    for (std::vector<double> &list : times)
        std::sort(list.begin(), list.end());
    return {times[0][2], times[1][2]};
}

struct Report
{
    const char *title;
    QStringList sql;
    const char *workbook;
};

// Opens the query as the dialogs do: the period as day numbers in pDate1 and pDate2.
void openFor(Dataset &query, double first, double last)
{
    query.close();
    for (const auto &[name, value] : {std::pair{QStringLiteral("pDate1"), first}, std::pair{QStringLiteral("pDate2"), last}}) {
        Parameter *param = query.findParam(name);
        (param ? param : query.addParam(name))->setValue(value);
    }
    query.open();
}

void measure(Connection &connection, Dataset &constants, const Report &report, const char *period, double first,
             double last, const QString &output, const QString &keep)
{
    Dataset plain(&connection);
    plain.setSql({QStringLiteral("Select Card.*, Tovar.*"), QStringLiteral("From Card, Tovar"),
                  QStringLiteral("Where (Tovar.Id_Card=Card.ID) And (Card.DateZ Between :pDate1 and :pDate2)")});
    Dataset query(&connection);
    query.setSql(report.sql);
    const auto [base, open] = medianPairMs([&] { openFor(plain, first, last); }, [&] { openFor(query, first, last); });

    DatasetXlsxSource rows(&query);
    DatasetXlsxSource shop(&constants);
    XlsxTemplateFiller filler;
    filler.addDataSource(QStringLiteral("q"), &rows, QStringLiteral("Range1"));
    filler.addDataSource(QStringLiteral("qConst"), &shop);
    filler.setParameter(QStringLiteral("pDate1"), DateSerial::toDate(first));
    filler.setParameter(QStringLiteral("pDate2"), DateSerial::toDate(last));
    const QString templatePath = QStringLiteral(VELMAR_DIST_DIR "/xlReports/") + QString::fromUtf8(report.workbook);
    // The filler never replaces a file.
    const double fill = medianMs([&] {
        QFile::remove(output);
        filler.fill(templatePath, output);
    });
    std::printf("%-28s %-6s %7d rows  query %8.1f ms  join %8.1f ms  ratio %5.2f  workbook %8.1f ms  "
                "together %8.1f ms\n",
                report.title, period, query.recordCount(), open, base, open / base, fill, open + fill);
    if (!keep.isEmpty()) {
        const QString kept = QDir(keep).filePath(QStringLiteral("%1 (%2).xlsx")
                                                     .arg(QFileInfo(templatePath).completeBaseName(),
                                                          QString::fromLatin1(period)));
        QFile::remove(kept);
        QFile::copy(output, kept);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s <store.db> [folder]\n", argv[0]);
        return 2;
    }
    try {
        Connection connection;
        connection.open(QString::fromLocal8Bit(argv[1]));
        Dataset constants(&connection);
        constants.setSql({QStringLiteral("Select *"), QStringLiteral("From Const")});
        constants.open();
        Dataset lastCard(&connection);
        lastCard.setSql({QStringLiteral("Select Max(DateZ) As Last From Card")});
        lastCard.open();
        const double lastDay = lastCard.field(0)->value().toDouble();
        // The last whole month and the last whole year before the store's last day.
        const QDate end = DateSerial::toDate(lastDay);
        const QDate month(end.addMonths(-1).year(), end.addMonths(-1).month(), 1);
        const QDate year(end.year() - 1, 1, 1);
        const std::vector<Report> reports{
            {"rTO", {QStringLiteral("Select *"), QStringLiteral("From rTO")}, "Товарный отчет.xlsx"},
            {"qTovar, Card (receipt)",
             {QStringLiteral("Select qTovar.* "), QStringLiteral("from qTovar, Card"),
              QStringLiteral("Where (qTovar.Id_Card=Card.Id)"),
              QStringLiteral("And (Card.DateZ Between :pDate1 and :pDate2)")},
             "Товарный отчет (приход).xlsx"},
            {"rTOSum", {QStringLiteral("Select *"), QStringLiteral("From rTOSum")}, "Товарный отчет (итоги).xlsx"},
        };
        const QString keep = argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString();
        QTemporaryDir dir;
        const QString output = QDir(dir.path()).filePath(QStringLiteral("report.xlsx"));
        for (const Report &report : reports) {
            measure(connection, constants, report, "month", DateSerial::fromDate(month),
                    DateSerial::fromDate(month.addMonths(1).addDays(-1)), output, keep);
            measure(connection, constants, report, "year", DateSerial::fromDate(year),
                    DateSerial::fromDate(QDate(year.year(), 12, 31)), output, keep);
        }
    } catch (const SqlError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    } catch (const XlsxError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
