#pragma once

struct sqlite3;

// How a connection of the program waits for a database file that another connection
// holds: SQLite's busy handler tries again and again, sleeping a little longer each time,
// for DatabaseWait::lockLimitMs in all (as a busy timeout would), and the wait is told to
// DatabaseWait's listener once it passes half a second. SQLite says when a wait starts but
// not when it ends; the engine's calls into SQLite say it by finished() when they return.
class SqliteBusyWait
{
public:
    static void install(sqlite3 *db);

    // After a call into SQLite on this thread: ends the wait it met, if it met one.
    static void finished()
    {
        if (waiting_)
            finish();
    }

private:
    static int handler(void *, int count);
    static void finish();

    // Whether this thread's wait is on: read after every step of a statement, so a plain
    // flag (the wait itself, one a thread, lives beside the handler).
    inline static constinit thread_local bool waiting_ = false;
};
