// The markdown act filled with many rows, against writing the same finished workbook
// with libzip alone (the floor: the archive of the result, already in memory, written
// out again). Run by hand: build/bench/bench_xlsx [rows] [copy of the last result.xlsx]
#include "Median.h"
#include "TableSource.h"
#include "XlsxArchive.h"
#include "XlsxTemplateFiller.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// An odd number of recorded runs leaves one sample in the middle of the sorted times.
constexpr int runs = 5;

// Three neighbouring rows share a card number: n = 0 to 2 give 1000, n = 3 gives 1001. The price
// after the markdown is at least 90, because 900 is a multiple of 50 and so n % 900 is never less
// than n % 50; n = 149 gives 249 - 59 = 190.
TableSource markdownRows(int count)
{
    QList<QVariantList> rows;
    rows.reserve(count);
    for (int n = 0; n < count; ++n) {
        const double price = 100.0 + n % 900;
        const double minus = 10.0 + n % 50;
        rows.append({1000 + n / 3, QStringLiteral("A-%1").arg(n), QStringLiteral("ЧАСЫ НАСТЕННЫЕ %1").arg(n % 97),
                     QStringLiteral("корпус дерево, бой"), n % 5 + 1, price, minus, price - minus});
    }
    // Column names pair with the values by position, so a new column also needs its value in the
    // row above.
    return TableSource({"Card_Id", "Art", "Name", "Opis", "Kol", "Cena", "Minus", "CenaPosle"}, rows);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Text that is not a number gives 0 rows.
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    const QString templatePath = QStringLiteral(VELMAR_DIST_DIR "/xlReports/Акт об уценке.xlsx");
    // The directory is deleted with its files when main returns, so a workbook to keep is copied
    // out before that.
    QTemporaryDir dir;

    const TableSource rows = markdownRows(count);
    const TableSource act({"Nom", "DateZ"}, {{5, QDate(2026, 12, 17)}});
    const TableSource constants({"Predpriyatie", "Tovaroved", "Buhgalter"},
                                {{QStringLiteral("ООО \"ВЕЛМАР\""), QStringLiteral("ОРЛОВА Е.А."),
                                  QStringLiteral("СОКОЛОВА Н.В.")}});
    // Declared after the three tables whose addresses it is given, so they outlive it.
    XlsxTemplateFiller filler;
    filler.addDataSource("q", &rows, "Range1");
    filler.addDataSource("qAktUcenka", &act);
    filler.addDataSource("qConst", &constants);

    // Milliseconds per recorded run; run 0 is timed too but not stored.
    std::vector<double> fill;
    std::vector<double> floor;
    QString result;
    for (int run = 0; run <= runs; ++run) { // run 0 warms up
        result = dir.filePath(QStringLiteral("fill-%1.xlsx").arg(run));
        QElapsedTimer timer;
        timer.start();
        filler.fill(templatePath, result);
        const double filled = timer.nsecsElapsed() / 1e6;

        // Reading the archive back stays outside both timings, so the floor is the write alone.
        const XlsxArchive finished = XlsxArchive::read(result);
        const QString copy = dir.filePath(QStringLiteral("floor-%1.xlsx").arg(run));
        timer.start();
        finished.write(copy);
        const double written = timer.nsecsElapsed() / 1e6;
        if (run > 0) {
            fill.push_back(filled);
            floor.push_back(written);
        }
    }
    const double filled = median(fill);
    const double written = median(floor);
    std::printf("markdown act, %d rows, %lld bytes (median of %d runs)\n", count,
                static_cast<long long>(QFile(result).size()), runs);
    std::printf("  filler, template to finished workbook: %8.1f ms\n", filled);
    std::printf("  libzip alone, the finished archive:    %8.1f ms\n", written);
    std::printf("  ratio: %.2f (goal: under 1000 ms and at most 3)\n", filled / written);
    // QFile::copy does not overwrite, so the target must not exist yet.
    if (argc > 2)
        QFile::copy(result, QString::fromLocal8Bit(argv[2]));
    return 0;
}
