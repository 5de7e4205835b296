#pragma once

// Every database a test program opens skips the flushes to disk (PRAGMA synchronous =
// OFF): a test's store is thrown away with its folder, and waiting for the disk took most
// of the suite's time. Everything else (locking, the journal, rollback) stays as the
// program has it.
class UnsyncedDatabases
{
public:
    // For every connection opened from now on, in this process.
    static void install();
};
