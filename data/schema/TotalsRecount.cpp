#include "TotalsRecount.h"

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
       OR s.KolTek IS NOT r.KolTek OR s.CenaTek IS NOT r.CenaTek)
+ (SELECT count(*) FROM TovarSum WHERE Id_Tovar NOT IN (SELECT Id FROM Tovar))
)";

// CardSum follows from TovarSum, so it is counted after TovarSum is right.
const char *const countCardDifferences = R"(
SELECT
  (SELECT count(*) FROM CardSumRecount r LEFT JOIN CardSum s ON s.Id_Card = r.Id_Card
    WHERE s.Id_Card IS NULL OR s.KolMax IS NOT r.KolMax OR s.KolMin IS NOT r.KolMin)
+ (SELECT count(*) FROM CardSum WHERE Id_Card NOT IN (SELECT Id_Card FROM CardSumRecount))
)";

const char *const recountTovar =
    "DELETE FROM TovarSum;"
    "INSERT INTO TovarSum (Id_Tovar, SumPKol, SumPKolCena, SumVKol, SumVKolCena, SumMinus,"
    " SumUcenka, KolTek, CenaTek)"
    " SELECT Id_Tovar, SumPKol, SumPKolCena, SumVKol, SumVKolCena, SumMinus, SumUcenka,"
    " KolTek, CenaTek FROM TovarSumRecount;";

const char *const recountCard =
    "DELETE FROM CardSum;"
    "INSERT INTO CardSum (Id_Card, KolMax, KolMin)"
    " SELECT Id_Card, KolMax, KolMin FROM CardSumRecount;";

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

} // namespace

int TotalsRecount::run(sqlite3 *db)
{
    const bool ownTransaction = sqlite3_get_autocommit(db) != 0;
    if (ownTransaction)
        exec(db, "BEGIN IMMEDIATE");
    try {
        int differed = count(db, countDifferences);
        exec(db, recountTovar);
        differed += count(db, countCardDifferences);
        exec(db, recountCard);
        if (ownTransaction)
            exec(db, "COMMIT");
        return differed;
    } catch (...) {
        if (ownTransaction)
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}
