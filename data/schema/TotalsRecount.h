#pragma once

#include <functional>

class Connection;
struct sqlite3;

// Recounts every kept total (TovarSum, CardSum, FizSum) from the movements and
// payouts through the schema's recount views (the ones the triggers recount from),
// comparing a range of keys at a time and writing only where the recount differs. On a
// file it runs in one transaction of its own when none is open (FileRecount). On a server
// the other workstations go on selling: the comparisons lock nothing, and the rows that
// differ are rewritten a few hundred at a time, each time in a short transaction that
// locks them as the triggers do and counts them again under the locks (ServerRecount).
class TotalsRecount
{
public:
    // Told between the recount's steps how many of them are done of how many (the same
    // count may come more than once); false stops the recount there. On a server it is
    // never called inside a transaction, so the caller may let the program's events run.
    using Progress = std::function<bool(int done, int total)>;

    struct Outcome
    {
        // Kept rows that differed from the recount (wrong, missing or left over); they hold
        // the recount afterwards.
        int differed = 0;
        // Stopped by the progress: on a server every row it rewrote is right and the rest
        // is as it was; on a file nothing was changed.
        bool stopped = false;
    };

    // How many articles' worth of keys one step compares: 5 000 articles, 1 000 cards,
    // about 300 consignors (a card has about five articles, a consignor about sixteen).
    static constexpr int keysPerStep = 5000;

    // Returns how many kept rows differed from the recount. Throws SqlError.
    static int run(Connection &connection);
    static Outcome run(Connection &connection, const Progress &progress, int keysPerStep = TotalsRecount::keysPerStep);

    // The same on a database file opened by a handle of its own: the upgrade of an
    // older file, which the program's connection does not open. Throws std::runtime_error.
    static int runOnFile(sqlite3 *db);
    static Outcome runOnFile(sqlite3 *db, const Progress &progress, int keysPerStep = TotalsRecount::keysPerStep);
};
