#pragma once

#include "DatabaseWait.h"

#include <QString>

#include <atomic>

struct sqlite3;

// What opening a database file meets before the program uses it, said in Russian for
// the one who has to act on it: a file locked by another program, a read error of the
// disk, a file that is no database, a damaged one, or one that cannot be written.
// The check reads the file only (a read-only connection), so it never changes it.
class DatabaseFileCheck
{
public:
    enum class State {
        Good,        // a database whose quick_check passes, and writable
        ReadOnly,    // good, but neither the file nor its folder takes writes: a warning
        Missing,
        Locked,      // another program held the file for the whole busy timeout
        IoError,
        NotDatabase,
        Damaged,     // quick_check found a fault
    };

    struct Result
    {
        State state = State::Good;
        QString message; // empty for Good
    };

    // How long the program waits for a file another copy holds.
    static constexpr int busyTimeoutMs = DatabaseWait::lockLimitMs;

    // How much of the file a check reads: its schema only (milliseconds: what the
    // opening waits for), or every page with PRAGMA quick_check (about a second for
    // each 250 MB: run on a worker thread once the program is open).
    enum class Depth { Schema, Pages };

    // Checks the file at path through a read-only connection. A check of the pages
    // ends early, as an IoError, once stop (when given) is set.
    static Result inspect(const QString &path, int busyTimeoutMs = DatabaseFileCheck::busyTimeoutMs,
                          Depth depth = Depth::Pages, const std::atomic<bool> *stop = nullptr);

    // Why the file at path cannot be written (the file, or its folder, where the
    // database keeps its journal beside it); empty when it can.
    static QString writeProblem(const QString &path);

    // The state and the Russian message for an engine result code met while opening
    // or reading the file at path (SQLITE_BUSY, SQLITE_IOERR…, SQLITE_NOTADB, SQLITE_CORRUPT).
    static Result engineProblem(int code, const QString &path, const QString &detail = QString());

    // The first table of the program that the open database lacks; empty when none.
    static QString missingProgramTable(sqlite3 *db);
};
