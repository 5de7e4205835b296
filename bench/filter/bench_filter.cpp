// How fast the card filter narrows the card list of a large store: each criterion of
// the filter window alone, as the window writes its statement, stepped to the last row,
// beside a plain scan of the table Card in the same run.
//
//   build/bench/bench_filter <store.db>
//
// Make the store with: build/tools/velmar-dbtool --demo large --seed 1 --until 2026-12-01 <store.db>
#include "CardFilter.h"
#include "CardListStatement.h"
#include "Connection.h"
#include "DateSerial.h"
#include "SqlError.h"
#include "SteppedStatement.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using Statement = SteppedStatement;

// Returns the first column of the first row as text, integer or double, following the storage type
// SQLite reports for that value. A NULL, such as max() over an empty table, matches neither test
// and comes back as 0.0.
QVariant firstValue(sqlite3 *db, const char *sql)
{
    Statement s(db, QString::fromUtf8(sql));
    if (sqlite3_step(s.handle) != SQLITE_ROW)
        return {};
    if (sqlite3_column_type(s.handle, 0) == SQLITE_TEXT)
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.handle, 0)));
    if (sqlite3_column_type(s.handle, 0) == SQLITE_INTEGER)
        return qlonglong(sqlite3_column_int64(s.handle, 0));
    return sqlite3_column_double(s.handle, 0);
}

struct Criterion
{
    const char *name;
    // Writes the fields of one criterion into a fresh Criteria, so the rest keep their defaults
    // and each criterion is measured alone.
    std::function<void(CardFilter::Criteria &)> set;
};

// Values taken from the store itself, so that every criterion finds some cards.
QList<Criterion> criteria(sqlite3 *db)
{
    // The highest ID stands in for the number of cards: with 50000 the range below runs from 25000
    // to 25999, and gaps in the numbering make it find fewer.
    const qlonglong cards = firstValue(db, "SELECT max(ID) FROM Card").toLongLong();
    const double lastDay = firstValue(db, "SELECT max(DateZ) FROM Card").toDouble();
    // Both operands are integers, so SQLite drops the fraction (7 / 2 is 3). The row with exactly
    // that ID is read; if there is none, the value is invalid.
    const QVariant person = firstValue(db, "SELECT id_Fiz FROM Card WHERE ID = (SELECT max(ID) / 2 FROM Card)");
    const QVariant item = firstValue(db, "SELECT Id_Predmet FROM Tovar WHERE Id = (SELECT max(Id) / 2 FROM Tovar)");
    // Six characters in lower case, so where the stored text has capitals the search has to ignore
    // case to find it.
    const QString opis = firstValue(db, "SELECT Opis FROM Tovar WHERE Id = (SELECT max(Id) / 3 FROM Tovar)")
                             .toString().left(6).toLower();
    const QString art = firstValue(db, "SELECT Art FROM Tovar WHERE Id = (SELECT max(Id) / 3 FROM Tovar)").toString();
    const QVariant price = firstValue(db, "SELECT CenaTek FROM qTovarTek WHERE Id = (SELECT max(Id) / 4 FROM Tovar)");
    const QDate last = DateSerial::toDate(lastDay);
    // The lambdas capture by copy because main() calls them after these locals are gone. The month
    // runs back from the last card's day: 1 December gives 1 November to 1 December, and 31 March
    // starts at the last day of February.
    return {
        {"numbers, a thousand cards",
         [=](auto &c) { c.numberFrom = cards / 2; c.numberTo = cards / 2 + 999; }},
        {"dates, one month", [=](auto &c) { c.dateFrom = last.addMonths(-1); c.dateTo = last; }},
        {"consignor", [=](auto &c) { c.personGiven = true; c.person = person; }},
        {"all goods sold", [](auto &c) { c.allSold = true; }},
        {"open cards", [](auto &c) { c.byClosing = true; }},
        {"closed cards", [](auto &c) { c.byClosing = true; c.closed = true; }},
        {"nomenclature", [=](auto &c) { c.itemGiven = true; c.item = item; }},
        {"description", [=](auto &c) { c.description = opis; }},
        {"article", [=](auto &c) { c.article = art; }},
        {"current price", [=](auto &c) { c.price = price; }},
        {"goods in stock", [](auto &c) { c.inStock = true; }},
    };
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <store.db>\n", argv[0]);
        return 2;
    }
    try {
        // Declared ahead of the statements that use its handle, so it is destroyed after them.
        Connection connection;
        connection.open(QString::fromLocal8Bit(argv[1]));
        sqlite3 *db = connection.handle();
        Statement plain(db, QStringLiteral("SELECT * FROM Card"));
        long long cards = 0;
        // The count is assigned, not added up, so it stays that of a single pass however often the
        // work is run.
        const double base = bestMs(5, [&] { cards = plain.stepAll(); });
        std::printf("%-28s %10.1f ms %8lld rows\n", "plain scan of Card", base, cards);

        const QStringList listStatement = CardListStatement().lines();
        Statement whole(db, listStatement.join(QLatin1Char('\n')));
        const double wholeMs = bestMs(3, [&] { cards = whole.stepAll(); });
        std::printf("%-28s %10.1f ms %8lld rows   ratio %5.2f\n", "whole list, no criterion", wholeMs, cards,
                    wholeMs / base);
        // criteria() runs once, before the first pass of the loop, so its lookups fall outside the
        // timings.
        for (const Criterion &criterion : criteria(db)) {
            CardFilter::Criteria set;
            criterion.set(set);
            const QString selection = CardFilter::selection(set);
            // Built anew from the unfiltered lines each time, so that one criterion's selection
            // does not carry over into the next.
            CardListStatement statement(listStatement);
            statement.setSelection(selection);
            Statement filtered(db, statement.lines().join(QLatin1Char('\n')));
            long long rows = 0;
            const double ms = bestMs(3, [&] { rows = filtered.stepAll(); });
            // The ratio is to the plain scan, not to the whole list: 50 ms against a base of 200
            // ms prints 0.25.
            std::printf("%-28s %10.1f ms %8lld rows   ratio %5.2f   %s\n", criterion.name, ms, rows, ms / base,
                        qPrintable(selection));
        }
    } catch (const SqlError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
