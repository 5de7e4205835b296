#pragma once

class Connection;
struct sqlite3;

// Recounts every kept total (TovarSum, CardSum, FizSum) from the movements and
// payouts, in one transaction of its own when none is open. On a database file through
// the schema's recount views; on a server by its recount functions (recount_tovar,
// recount_card, recount_fiz), the ones its triggers call, which lock each totals row
// they rewrite, so another workstation's save waits for the recount or fails as busy.
class TotalsRecount
{
public:
    // Returns how many kept rows differed from the recount (wrong, missing or left
    // over); they all hold the recount afterwards. Throws SqlError.
    static int run(Connection &connection);

    // The same on a database file opened by a handle of its own: the upgrade of an
    // older file, which the program's connection does not open. Throws std::runtime_error.
    static int runOnFile(sqlite3 *db);
};
