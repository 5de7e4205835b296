#pragma once

class Connection;
struct sqlite3;

// Recounts every kept total (TovarSum, CardSum, FizSum) from the movements and
// payouts through the schema's recount views (the ones the triggers recount from), in
// one transaction of its own when none is open. On a server the totals tables are locked
// first, so other workstations' saves wait for the recount, and only the rows that
// differ are written.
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
