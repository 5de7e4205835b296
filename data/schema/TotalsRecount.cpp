#include "TotalsRecount.h"

#include "Connection.h"
#include "SqlError.h"
#include "Statement.h"
#include "TransactionGuard.h"

#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace {

const char *const countDifferences = R"(
SELECT
  (SELECT count(*) FROM TovarSumRecount r LEFT JOIN TovarSum s ON s.Id_Tovar = r.Id_Tovar
    WHERE s.Id_Tovar IS NULL OR s.SumPKol IS NOT r.SumPKol OR s.SumPKolCena IS NOT r.SumPKolCena
       OR s.SumVKol IS NOT r.SumVKol OR s.SumVKolCena IS NOT r.SumVKolCena
       OR s.SumMinus IS NOT r.SumMinus OR s.SumUcenka IS NOT r.SumUcenka
       OR s.KolTek IS NOT r.KolTek OR s.CenaTek IS NOT r.CenaTek
       OR s.SumKomissiya IS NOT r.SumKomissiya)
+ (SELECT count(*) FROM TovarSum WHERE Id_Tovar NOT IN (SELECT Id FROM Tovar))
)";

// CardSum follows from TovarSum, so it is counted after TovarSum is right.
const char *const countCardDifferences = R"(
SELECT
  (SELECT count(*) FROM CardSumRecount r LEFT JOIN CardSum s ON s.Id_Card = r.Id_Card
    WHERE s.Id_Card IS NULL OR s.KolMax IS NOT r.KolMax OR s.KolMin IS NOT r.KolMin)
+ (SELECT count(*) FROM CardSum WHERE Id_Card NOT IN (SELECT Id_Card FROM CardSumRecount))
)";

// FizSum follows from TovarSum and the payouts.
const char *const countFizDifferences = R"(
SELECT
  (SELECT count(*) FROM FizSumRecount r LEFT JOIN FizSum s ON s.Id_Fiz = r.Id_Fiz
    WHERE s.Id_Fiz IS NULL OR s.Prodano IS NOT r.Prodano OR s.Komissiya IS NOT r.Komissiya
       OR s.KVyplate IS NOT r.KVyplate OR s.Vyplacheno IS NOT r.Vyplacheno OR s.Saldo IS NOT r.Saldo)
+ (SELECT count(*) FROM FizSum WHERE Id_Fiz NOT IN (SELECT id FROM Fiz))
)";

const char *const recountTovar =
    "DELETE FROM TovarSum;"
    "INSERT INTO TovarSum (Id_Tovar, SumPKol, SumPKolCena, SumVKol, SumVKolCena, SumMinus,"
    " SumUcenka, KolTek, CenaTek, SumKomissiya)"
    " SELECT Id_Tovar, SumPKol, SumPKolCena, SumVKol, SumVKolCena, SumMinus, SumUcenka,"
    " KolTek, CenaTek, SumKomissiya FROM TovarSumRecount;";

const char *const recountCard =
    "DELETE FROM CardSum;"
    "INSERT INTO CardSum (Id_Card, KolMax, KolMin)"
    " SELECT Id_Card, KolMax, KolMin FROM CardSumRecount;";

const char *const recountFiz =
    "DELETE FROM FizSum;"
    "INSERT INTO FizSum (Id_Fiz, Prodano, Komissiya, KVyplate, Vyplacheno, Saldo)"
    " SELECT Id_Fiz, Prodano, Komissiya, KVyplate, Vyplacheno, Saldo FROM FizSumRecount;";

void exec(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errmsg(db);
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

int count(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    const int rc = sqlite3_step(statement);
    const int value = rc == SQLITE_ROW ? sqlite3_column_int(statement, 0) : 0;
    sqlite3_finalize(statement);
    if (rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
    return value;
}

// A table of kept totals on the server, its key and its other columns, and the view
// that recounts it (the one its triggers' recount functions read row by row).
struct KeptTable
{
    const char *name;
    const char *key;
    QStringList columns;
    const char *recount;
};

// The file's order: CardSum and FizSum are recounted from a TovarSum already right.
const KeptTable keptTables[] = {
    {"tovarsum", "id_tovar",
     {"sumpkol", "sumpkolcena", "sumvkol", "sumvkolcena", "summinus", "sumucenka", "koltek", "cenatek", "sumkomissiya"},
     "tovarsumrecount"},
    {"cardsum", "id_card", {"kolmax", "kolmin"}, "cardsumrecount"},
    {"fizsum", "id_fiz", {"prodano", "komissiya", "kvyplate", "vyplacheno", "saldo"}, "fizsumrecount"},
};

qint64 countOf(Connection &connection, const QString &sql)
{
    Statement count(connection, sql);
    return count.step() ? count.value(0).toLongLong() : 0;
}

// Recounts one table set-wise through its recount view, read once into a temporary
// table: the rows that differ are counted and only they are written, so the millions of
// right rows of a large store are neither rewritten nor left dead behind. (The recount
// functions, one row at a time, take about a millisecond an article: a quarter of an hour
// for a million.)
qint64 recountOnServer(Connection &connection, const KeptTable &table)
{
    const QString key = QString::fromLatin1(table.key);
    const QString all = key + QStringLiteral(", ") + table.columns.join(QStringLiteral(", "));
    QStringList differs, changed, updates;
    for (const QString &column : table.columns) {
        differs << QStringLiteral("s.%1 IS DISTINCT FROM r.%1").arg(column);
        changed << QStringLiteral("s.%1 IS DISTINCT FROM excluded.%1").arg(column);
        updates << QStringLiteral("%1 = excluded.%1").arg(column);
    }
    connection.execute(QStringLiteral("CREATE TEMP TABLE velmar_recounted ON COMMIT DROP AS SELECT %1 FROM %2;"
                                      "ANALYZE velmar_recounted")
                           .arg(all, QLatin1String(table.recount)));
    const QString name = QString::fromLatin1(table.name);
    const QString leftOver = QStringLiteral("FROM %1 s WHERE NOT EXISTS (SELECT 1 FROM velmar_recounted r WHERE r.%2 = s.%2)")
                                 .arg(name, key);
    const qint64 differed =
        countOf(connection, QStringLiteral("SELECT count(*) FROM velmar_recounted r LEFT JOIN %1 s ON s.%2 = r.%2 "
                                           "WHERE s.%2 IS NULL OR %3")
                                .arg(name, key, differs.join(QStringLiteral(" OR "))))
        + countOf(connection, QStringLiteral("SELECT count(*) ") + leftOver);
    if (differed > 0) {
        connection.execute(QStringLiteral("DELETE ") + leftOver);
        connection.execute(QStringLiteral("INSERT INTO %1 AS s (%2) SELECT %2 FROM velmar_recounted r "
                                          "ON CONFLICT (%3) DO UPDATE SET %4 WHERE %5")
                               .arg(name, all, key, updates.join(QStringLiteral(", ")), changed.join(QStringLiteral(" OR "))));
    }
    connection.execute(QStringLiteral("DROP TABLE velmar_recounted"));
    return differed;
}

// Other workstations' saves, whose triggers write the totals, wait until the recount ends.
int runOnServer(Connection &connection)
{
    TransactionGuard transaction(connection);
    connection.execute(QStringLiteral("LOCK TABLE tovarsum, cardsum, fizsum IN SHARE ROW EXCLUSIVE MODE"));
    qint64 differed = 0;
    for (const KeptTable &table : keptTables)
        differed += recountOnServer(connection, table);
    return int(differed);
}

} // namespace

int TotalsRecount::run(Connection &connection)
{
    if (!connection.isOpen())
        throw SqlError(QStringLiteral("Нет соединения с базой данных."));
    if (!connection.handle())
        return runOnServer(connection);
    try {
        return runOnFile(connection.handle());
    } catch (const SqlError &) {
        throw;
    } catch (const std::runtime_error &error) {
        throw SqlError(QString::fromUtf8(error.what()));
    }
}

int TotalsRecount::runOnFile(sqlite3 *db)
{
    const bool ownTransaction = sqlite3_get_autocommit(db) != 0;
    if (ownTransaction)
        exec(db, "BEGIN IMMEDIATE");
    try {
        int differed = count(db, countDifferences);
        exec(db, recountTovar);
        differed += count(db, countCardDifferences);
        exec(db, recountCard);
        differed += count(db, countFizDifferences);
        exec(db, recountFiz);
        if (ownTransaction)
            exec(db, "COMMIT");
        return differed;
    } catch (...) {
        if (ownTransaction)
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}
