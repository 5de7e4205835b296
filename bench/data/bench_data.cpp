// Benchmark of the data-access layer on a large store (run by hand, see docs/benchmarks.md):
// opening the card list through the layer against stepping the same statement with the
// SQLite C API, the memory the open card list holds against the raw text of its rows, and
// one move in the card list with everything chained behind it.
#include "CardPanes.h"
#include "Dataset.h"
#include "Field.h"
#include "Median.h"
#include "Parameter.h"
#include "RowStore.h"
#include "TDMSprav.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <sqlite3.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Steps a statement to its end reading every column in its own storage class, as a
// program without the layer would; gives the rows seen.
int stepRaw(sqlite3_stmt *statement, size_t *checksum)
{
    int rows = 0;
    const int columns = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(statement, c)) {
            case SQLITE_INTEGER:
                *checksum += size_t(sqlite3_column_int64(statement, c));
                break;
            case SQLITE_FLOAT:
                *checksum += size_t(sqlite3_column_double(statement, c));
                break;
            case SQLITE_TEXT:
                *checksum += size_t(sqlite3_column_text(statement, c)[0]) + size_t(sqlite3_column_bytes(statement, c));
                break;
            default:
                break;
            }
        }
    }
    sqlite3_reset(statement);
    return rows;
}

double rawOpenMs(sqlite3 *db, const QByteArray &sql, size_t *checksum)
{
    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
    stepRaw(statement, checksum);
    sqlite3_finalize(statement);
    return timer.nsecsElapsed() / 1e6;
}

// The text of every value of every row, as the database would print it.
size_t rawTextBytes(sqlite3 *db, const QByteArray &sql)
{
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
    size_t bytes = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            sqlite3_column_text(statement, c);
            bytes += size_t(sqlite3_column_bytes(statement, c));
        }
    }
    sqlite3_finalize(statement);
    return bytes;
}

size_t heapInUse()
{
    return mallinfo2().uordblks;
}

// The statements of one move, stepped raw with statements prepared once.
class RawMove
{
public:
    explicit RawMove(sqlite3 *db)
    {
        sqlite3_prepare_v2(db, "Select *\nfrom qTovarTek\nWhere Id_Card=?", -1, &goods_, nullptr);
        for (const char *view : {"qDProdano", "qDVozvrat", "qDUcenka"}) {
            const QByteArray sql = QByteArray("Select *\nfrom ") + view + "\nwhere Id_Tovar=?";
            sqlite3_stmt *statement = nullptr;
            sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
            movements_.push_back(statement);
        }
    }
    ~RawMove()
    {
        sqlite3_finalize(goods_);
        for (sqlite3_stmt *statement : movements_)
            sqlite3_finalize(statement);
    }

    void run(qint64 card, size_t *checksum)
    {
        sqlite3_bind_int64(goods_, 1, card);
        qint64 firstArticle = -1;
        const int columns = sqlite3_column_count(goods_);
        while (sqlite3_step(goods_) == SQLITE_ROW) {
            if (firstArticle < 0)
                firstArticle = sqlite3_column_int64(goods_, 0);
            for (int c = 0; c < columns; ++c)
                *checksum += size_t(sqlite3_column_type(goods_, c));
        }
        sqlite3_reset(goods_);
        for (sqlite3_stmt *statement : movements_) {
            if (firstArticle < 0)
                sqlite3_bind_null(statement, 1);
            else
                sqlite3_bind_int64(statement, 1, firstArticle);
            stepRaw(statement, checksum);
        }
    }

private:
    sqlite3_stmt *goods_ = nullptr;
    std::vector<sqlite3_stmt *> movements_;
};

void printRow(const char *what, double value, double baseline, const char *unit)
{
    std::printf("| %-46s | %10.3f %s | %10.3f %s | %5.2f |\n", what, value, unit, baseline, unit, value / baseline);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s store.db [moves]\n", argv[0]);
        return 2;
    }
    const int moves = argc > 2 ? std::atoi(argv[2]) : 20000;

    TDMSprav module;
    module.ADOConnection1->open(QString::fromLocal8Bit(argv[1]));
    sqlite3 *db = module.ADOConnection1->handle();
    Dataset *cards = module.qCardGrid;
    const QByteArray cardSql = cards->sqlText().toUtf8();
    size_t checksum = 0;

    // Opening the card list: warm the page cache, then alternate the two ways.
    rawOpenMs(db, cardSql, &checksum);
    std::vector<double> layerTimes, rawTimes;
    for (int run = 0; run < 5; ++run) {
        rawTimes.push_back(rawOpenMs(db, cardSql, &checksum));
        cards->close();
        QElapsedTimer timer;
        timer.start();
        cards->open();
        layerTimes.push_back(timer.nsecsElapsed() / 1e6);
    }
    const int rows = cards->recordCount();

    // Memory held by the open card list.
    cards->close();
    malloc_trim(0);
    const size_t heapBefore = heapInUse();
    cards->open();
    const double heldPerRow = double(heapInUse() - heapBefore) / rows;
    const double textPerRow = double(rawTextBytes(db, cardSql)) / rows;

    // One move in the card list, with the goods and the three movement queries behind it.
    CardPanes pane(module);
    pane.follow();
    cards->first();
    QRandomGenerator random(1);
    std::vector<int> targets(static_cast<size_t>(moves));
    for (int &target : targets)
        target = int(random.bounded(rows));
    QElapsedTimer timer;
    timer.start();
    for (int target : targets)
        cards->setCurrentRow(target);
    const double layerMoveMs = timer.nsecsElapsed() / 1e6 / moves;

    RawMove raw(db);
    timer.start();
    for (int target : targets)
        raw.run(cards->fieldByName("ID")->valueAt(target).toLongLong(), &checksum);
    const double rawMoveMs = timer.nsecsElapsed() / 1e6 / moves;

    timer.start();
    const bool found = cards->locate("Name", "ЯЯЯ", Dataset::CaseInsensitive | Dataset::PartialKey);
    const double locateMs = timer.nsecsElapsed() / 1e6;

    std::printf("Card list: %d rows; movements of %d random moves (checksum %zu)\n\n", rows, moves, checksum % 1000);
    std::printf("| %-46s | %13s | %13s | %5s |\n", "measure", "layer", "baseline", "ratio");
    std::printf("|%s|%s|%s|%s|\n", QByteArray(48, '-').constData(), QByteArray(15, '-').constData(),
                QByteArray(15, '-').constData(), QByteArray(7, '-').constData());
    printRow("open qCardGrid (median of 5) vs raw C API", median(layerTimes), median(rawTimes), "ms");
    printRow("bytes a row held vs raw text of the row", heldPerRow, textPerRow, "B ");
    printRow("one move with goods and movements vs raw", layerMoveMs, rawMoveMs, "ms");
    std::printf("\nHeld above the raw text: %.0f bytes a row (snapshot arrays alone: %.0f bytes a row).\n",
                heldPerRow - textPerRow, double(cards->rows().bytesUsed()) / rows);
    std::printf("Quick search over every name, no match (%s): %.1f ms.\n", found ? "found" : "none", locateMs);
    return 0;
}
