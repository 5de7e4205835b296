#pragma once

struct sqlite3;

// Recounts every kept total (TovarSum, CardSum, FizSum) from the movements
// and payouts, through the
// schema's own recount views, in one transaction of its own when none is open.
class TotalsRecount
{
public:
    // Returns how many kept rows differed from the recount (wrong, missing or left
    // over); they all hold the recount afterwards. Throws std::runtime_error.
    static int run(sqlite3 *db);
};
