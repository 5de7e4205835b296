#pragma once

#include "SqlError.h"

#include <QElapsedTimer>
#include <QString>

#include <sqlite3.h>

#include <algorithm>
#include <functional>

// A statement prepared with the SQLite C API, stepped to its last row the way a
// dataset taking its snapshot reads it; shared by the benchmarks.
struct SteppedStatement
{
    SteppedStatement(sqlite3 *db, const QString &sql)
    {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), -1, &handle, nullptr) != SQLITE_OK)
            throw SqlError(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    ~SteppedStatement() { sqlite3_finalize(handle); }
    SteppedStatement(const SteppedStatement &) = delete;
    SteppedStatement &operator=(const SteppedStatement &) = delete;

    // Steps every row and touches every column; the number of rows.
    long long stepAll()
    {
        long long rows = 0;
        const int columns = sqlite3_column_count(handle);
        while (sqlite3_step(handle) == SQLITE_ROW) {
            for (int i = 0; i < columns; ++i) {
                if (sqlite3_column_type(handle, i) == SQLITE_TEXT)
                    sqlite3_column_text(handle, i);
                else
                    sqlite3_column_double(handle, i);
            }
            ++rows;
        }
        sqlite3_reset(handle);
        return rows;
    }

    sqlite3_stmt *handle = nullptr;
};

// The best of a few runs of work, in milliseconds.
inline double bestMs(int runs, const std::function<void()> &work)
{
    double best = 1e18;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}
