#pragma once

#include <QString>

struct sqlite3;
struct sqlite3_stmt;

// A raw SQLite connection for the tools that make and fill database files.
// The program itself works through the data-access layer instead.
class SqliteHandle
{
public:
    // Opens (or, with create, makes) the file; throws std::runtime_error on failure.
    SqliteHandle(const QString &path, bool create);
    ~SqliteHandle();
    SqliteHandle(const SqliteHandle &) = delete;
    SqliteHandle &operator=(const SqliteHandle &) = delete;

    sqlite3 *get() const { return db_; }

    // Runs one or more statements that return no rows; throws on failure.
    void exec(const QString &sql);
    // Prepares one statement; the caller finalises it. Throws on failure.
    sqlite3_stmt *prepare(const QString &sql);
    // Throws std::runtime_error with the database's message when rc is an error code.
    void check(int rc, const char *what) const;

private:
    sqlite3 *db_ = nullptr;
};
