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

// On the server each totals table is kept aside, recounted by the functions its
// triggers call (cards without articles and consignors without cards too, rows of
// what no longer exists deleted), and compared with what was kept, key by key.
const char *const recountOnServer = R"(
CREATE TEMP TABLE velmar_kept_tovar ON COMMIT DROP AS SELECT * FROM tovarsum;
CREATE TEMP TABLE velmar_kept_card ON COMMIT DROP AS SELECT * FROM cardsum;
CREATE TEMP TABLE velmar_kept_fiz ON COMMIT DROP AS SELECT * FROM fizsum;
DELETE FROM tovarsum WHERE id_tovar NOT IN (SELECT id FROM tovar);
SELECT recount_tovar(id) FROM tovar;
DELETE FROM cardsum WHERE id_card NOT IN (SELECT id FROM card);
SELECT recount_card(id) FROM card;
DELETE FROM fizsum WHERE id_fiz NOT IN (SELECT id FROM fiz);
SELECT recount_fiz(id) FROM fiz;
)";

const char *const countServerDifferences = R"(
SELECT
  (SELECT count(*) FROM (SELECT id_tovar FROM (TABLE velmar_kept_tovar EXCEPT TABLE tovarsum) a
                         UNION SELECT id_tovar FROM (TABLE tovarsum EXCEPT TABLE velmar_kept_tovar) b) d)
+ (SELECT count(*) FROM (SELECT id_card FROM (TABLE velmar_kept_card EXCEPT TABLE cardsum) a
                         UNION SELECT id_card FROM (TABLE cardsum EXCEPT TABLE velmar_kept_card) b) d)
+ (SELECT count(*) FROM (SELECT id_fiz FROM (TABLE velmar_kept_fiz EXCEPT TABLE fizsum) a
                         UNION SELECT id_fiz FROM (TABLE fizsum EXCEPT TABLE velmar_kept_fiz) b) d)
)";

int runOnServer(Connection &connection)
{
    TransactionGuard transaction(connection);
    connection.execute(QString::fromUtf8(recountOnServer));
    Statement count(connection, QString::fromUtf8(countServerDifferences));
    const int differed = count.step() ? count.value(0).toInt() : 0;
    count.finalize();
    connection.execute(QStringLiteral("DROP TABLE velmar_kept_tovar, velmar_kept_card, velmar_kept_fiz"));
    return differed;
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
