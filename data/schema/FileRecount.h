#pragma once

#include "TotalsRecount.h"

#include <QByteArray>

struct sqlite3;

// The recount of the kept totals on a database file, in one transaction (its own when
// none is open), in the file's order: TovarSum, then CardSum and FizSum, which are counted
// from a TovarSum already right. Each table is compared with its recount view a range of
// keys at a time, and only its rows that differ are written (or deleted, when left over);
// between the ranges the progress is told, and a stop rolls the whole recount back.
class FileRecount
{
public:
    FileRecount(sqlite3 *db, TotalsRecount::Progress progress, int keysPerStep);

    // Throws std::runtime_error with the engine's message.
    TotalsRecount::Outcome run();

private:
    struct Range
    {
        qint64 first = 0;
        qint64 last = -1;
    };

    Range keyRange(int table);
    qint64 recountRange(int table, qint64 from, qint64 to);
    void exec(const QByteArray &sql);

    sqlite3 *db_;
    TotalsRecount::Progress progress_;
    int keysPerStep_;
};
