// How fast the saved queries answer on a large store, each beside a baseline stepped
// in the same process: the same rows without the stock figures.
//
//   build/bench/bench_views <store.db>
//
// Make the store with: build/tools/velmar-dbtool --demo large <store.db>
#include "Connection.h"
#include "SqlError.h"
#include "SteppedStatement.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <sqlite3.h>

#include <cstdio>
#include <functional>

namespace {

using Statement = SteppedStatement;

// Both figures must be in the same unit, since the one label is printed after each. 3 against a
// baseline of 2 gives a ratio of 1.50; a baseline of 0 gives 0.00 instead of a division by zero.
void report(const char *what, double ms, double baselineMs, const char *unit = "ms")
{
    std::printf("%-44s %10.3f %s   baseline %10.3f %s   ratio %5.2f\n", what, ms, unit, baselineMs,
                unit, baselineMs > 0 ? ms / baselineMs : 0.0);
}

// Gives 0 for an empty table too: max() then still returns one row, holding NULL, which SQLite
// reads as the integer 0. A fractional value loses its fraction.
int maxOf(sqlite3 *db, const char *sql)
{
    Statement s(db, sql);
    return sqlite3_step(s.handle) == SQLITE_ROW ? sqlite3_column_int(s.handle, 0) : 0;
}

void benchCardList(sqlite3 *db)
{
    Statement grid(db, "Select * from qCardGrid Order By ID");
    // The LEFT JOIN keeps cards without a matching Fiz row, so the baseline steps through every
    // card, in the same order as the grid.
    Statement plain(db, "SELECT c.ID, f.Name, c.DateZ, c.DateV, c.id_Fiz FROM Card c "
                        "LEFT JOIN Fiz f ON f.id = c.id_Fiz ORDER BY c.ID");
    long long rows = 0;
    const double base = bestMs(5, [&] { plain.stepAll(); });
    const double ms = bestMs(5, [&] { rows = grid.stepAll(); });
    std::printf("card list: %lld rows\n", rows);
    report("qCardGrid, whole list in order", ms, base);
}

// One card's goods, then the three movement queries of one of its articles: what a
// move in the card list costs the database.
void benchOneCard(sqlite3 *db)
{
    Statement goods(db, "Select * from qTovarTek Where Id_Card = ?");
    Statement plainGoods(db, "Select * from Tovar Where Id_Card = ?");
    Statement sales(db, "Select * from qDProdano where Id_Tovar = ?");
    Statement returns(db, "Select * from qDVozvrat where Id_Tovar = ?");
    Statement markdowns(db, "Select * from qDUcenka where Id_Tovar = ?");
    const int cards = maxOf(db, "SELECT max(ID) FROM Card");
    const int articles = maxOf(db, "SELECT max(Id) FROM Tovar");
    const int samples = 20000;

    // The fixed seed repeats the same ids from one run of the program to the next. The statements
    // share the generator, though, so each is timed on a different stretch of the sequence.
    QRandomGenerator random(1);
    // Times a whole batch and divides it by its size, as one call is too short to time alone: 50
    // ms for 20000 calls is 0.0025 ms each. SQLite refuses to bind a statement still being
    // stepped, so stepAll has to leave it reset.
    auto perCall = [&](Statement &s, int range) {
        return bestMs(3, [&] {
                   for (int i = 0; i < samples; ++i) {
                       // bounded() starts at 0 and excludes its limit, so adding 1 gives ids from
                       // 1 to the maximum. Ids missing from the table are drawn as well and count
                       // as calls.
                       sqlite3_bind_int(s.handle, 1, 1 + int(random.bounded(quint32(range))));
                       s.stepAll();
                   }
               }) / samples;
    };
    const double base = perCall(plainGoods, cards);
    report("qTovarTek of one card", perCall(goods, cards), base);
    // The three means add up to one article's cost, set against reading one card's goods, not
    // against the same rows.
    const double movements = perCall(sales, articles) + perCall(returns, articles) + perCall(markdowns, articles);
    report("qDProdano + qDVozvrat + qDUcenka of one article", movements, base);
}

void benchReports(Connection &connection)
{
    sqlite3 *db = connection.handle();
    // The busiest month of the last year of the store.
    const int lastDay = maxOf(db, "SELECT max(DateZ) FROM Card");
    // Thirty days, both ends included: with a last day of 46000 they run from 45940 to 45969.
    const QVariantMap month{{"pDate1", double(lastDay - 60)}, {"pDate2", double(lastDay - 31)}};
    // The SQL of rTO and rTOSum names no dates; the period reaches them through the connection.
    connection.setStatementParams(month);
    Statement goods(db, "Select * From rTO");
    Statement totals(db, "Select * From rTOSum");
    // Here the dates stand in the text. The end is exclusive at the day after pDate2, so a DateZ
    // with a time of day on the last day still counts.
    const QByteArray plainSql = QStringLiteral(
        "SELECT c.ID, c.DateZ, t.Id, t.Kol1, t.Cena1 FROM Card c JOIN Tovar t ON t.Id_Card = c.ID "
        "WHERE c.DateZ >= %1 AND c.DateZ < %2 + 1").arg(lastDay - 60).arg(lastDay - 31).toUtf8();
    Statement plain(db, plainSql.constData());
    long long rows = 0;
    const double base = bestMs(5, [&] { plain.stepAll(); });
    report("rTO for one month", bestMs(5, [&] { rows = goods.stepAll(); }), base);
    std::printf("  (%lld rows)\n", rows);
    report("rTOSum for one month", bestMs(5, [&] { totals.stepAll(); }), base);
    // Clears the period so that it does not stay set for later statements on this connection.
    connection.setStatementParams({});
}

} // namespace

// Exits with 2 on wrong usage, 1 on a database error and 0 otherwise. Each bench keeps its
// statements local, so they are gone before the connection closes at the end of the try block.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <store.db>\n", argv[0]);
        return 2;
    }
    try {
        Connection connection;
        connection.open(QString::fromLocal8Bit(argv[1]));
        benchCardList(connection.handle());
        benchOneCard(connection.handle());
        benchReports(connection);
    } catch (const SqlError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
