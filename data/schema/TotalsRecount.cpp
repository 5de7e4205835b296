#include "TotalsRecount.h"

#include "Connection.h"
#include "ServerRecount.h"
#include "SqlError.h"
#include "SqliteBusyWait.h"

#include <sqlite3.h>

#include <iterator>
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
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    SqliteBusyWait::finished();
    if (rc != SQLITE_OK) {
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
    SqliteBusyWait::finished();
    const int value = rc == SQLITE_ROW ? sqlite3_column_int(statement, 0) : 0;
    sqlite3_finalize(statement);
    if (rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
    return value;
}

// One step of the file's recount: the rows of a table that differ, then the table anew.
struct FileStep
{
    const char *count;
    const char *recount;
};

// The file's order: CardSum and FizSum are recounted from a TovarSum already right.
const FileStep fileSteps[] = {
    {countDifferences, recountTovar},
    {countCardDifferences, recountCard},
    {countFizDifferences, recountFiz},
};

} // namespace

int TotalsRecount::run(Connection &connection)
{
    return run(connection, Progress()).differed;
}

TotalsRecount::Outcome TotalsRecount::run(Connection &connection, const Progress &progress, int keysPerStep)
{
    if (!connection.isOpen())
        throw SqlError(QStringLiteral("Нет соединения с базой данных."));
    if (!connection.handle())
        return ServerRecount(connection, progress, keysPerStep).run();
    try {
        return runOnFile(connection.handle(), progress);
    } catch (const SqlError &) {
        throw;
    } catch (const std::runtime_error &error) {
        throw SqlError(QString::fromUtf8(error.what()));
    }
}

int TotalsRecount::runOnFile(sqlite3 *db)
{
    return runOnFile(db, Progress()).differed;
}

// One transaction: other copies of the program wait for it (and give up after the busy
// timeout). A stop between the tables rolls everything back.
TotalsRecount::Outcome TotalsRecount::runOnFile(sqlite3 *db, const Progress &progress)
{
    const bool ownTransaction = sqlite3_get_autocommit(db) != 0;
    if (ownTransaction)
        exec(db, "BEGIN IMMEDIATE");
    try {
        Outcome outcome;
        const int steps = int(std::size(fileSteps));
        for (int step = 0; step < steps; ++step) {
            outcome.differed += count(db, fileSteps[step].count);
            exec(db, fileSteps[step].recount);
            if (progress && step + 1 < steps && !progress(step + 1, steps)) {
                if (ownTransaction)
                    exec(db, "ROLLBACK");
                return {0, true};
            }
        }
        if (ownTransaction)
            exec(db, "COMMIT");
        if (progress)
            progress(steps, steps);
        return outcome;
    } catch (...) {
        if (ownTransaction)
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}
