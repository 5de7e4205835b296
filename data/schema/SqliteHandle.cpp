/*
 * Turns SQLite's C calls into ones that throw std::runtime_error with the database's own message.
 * Statements from prepare() must be finalised before the handle goes, since sqlite3_close refuses
 * a connection that still has some.
 */
#include "SqliteHandle.h"

#include <sqlite3.h>

#include <stdexcept>
#include <string>

SqliteHandle::SqliteHandle(const QString &path, bool create)
{
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and has to be
        // closed; it is null when memory ran out, and closing null does nothing.
        const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error(path.toStdString() + ": " + message);
    }
    // Both settings belong to the connection, not the file, so each open sets them again.
    exec(QStringLiteral("PRAGMA foreign_keys = ON; PRAGMA recursive_triggers = ON"));
}

SqliteHandle::~SqliteHandle()
{
    sqlite3_close(db_);
}

void SqliteHandle::exec(const QString &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

sqlite3_stmt *SqliteHandle::prepare(const QString &sql)
{
    sqlite3_stmt *statement = nullptr;
    check(sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &statement, nullptr), "prepare");
    return statement;
}

void SqliteHandle::check(int rc, const char *what) const
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db_));
}
