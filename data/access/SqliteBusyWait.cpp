#include "SqliteBusyWait.h"

#include "DatabaseWait.h"

#include <sqlite3.h>

#include <algorithm>
#include <iterator>
#include <optional>

namespace {

// A thread makes one call into SQLite at a time, so one wait a thread.
thread_local std::optional<DatabaseWait> threadWait;

} // namespace

void SqliteBusyWait::install(sqlite3 *db)
{
    sqlite3_busy_handler(db, &SqliteBusyWait::handler, nullptr);
}

// count is 0 at the first try of each new wait. Returning 0 gives up: the statement then
// fails with SQLITE_BUSY, which the clerk reads as the store being busy elsewhere.
int SqliteBusyWait::handler(void *, int count)
{
    static constexpr int sleepsMs[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    if (count == 0 || !threadWait) {
        finish();
        threadWait.emplace();
        waiting_ = true;
    }
    const qint64 left = DatabaseWait::lockLimitMs - threadWait->elapsedMs();
    if (left <= 0) {
        finish();
        return 0;
    }
    threadWait->goingOn();
    const int sleep = sleepsMs[std::min<size_t>(size_t(count), std::size(sleepsMs) - 1)];
    sqlite3_sleep(int(std::min<qint64>(sleep, left)));
    return 1;
}

void SqliteBusyWait::finish()
{
    waiting_ = false;
    threadWait.reset();
}
