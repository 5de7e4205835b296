/*
 * Declares the SQLite side of the EngineStatement interface, an object that owns its compiled
 * statement but borrows the connection.
 */
#pragma once

#include "EngineStatement.h"

struct sqlite3;
struct sqlite3_stmt;

// A prepared statement of the file engine (SQLite), finalized when it goes.
class SqliteStatement final : public EngineStatement
{
public:
    // Throws SqlError with the database's message.
    SqliteStatement(sqlite3 *db, const QString &sql);
    ~SqliteStatement() override;
    // A copy would finalize the same handle twice.
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    sqlite3_stmt *handle() const { return statement_; }

    int parameterCount() const override;
    QString parameterName(int index) const override;
    void bind(int index, const QVariant &value) override;
    bool step() override;
    void reset() override;
    int columnCount() const override;
    QString columnName(int column) const override;
    QString declaredType(int column) const override;
    StorageClass storageClass(int column) const override;
    QVariant value(int column) const override;
    void appendRowTo(RowStore &store) const override;

    // Static, so that a bare handle can be read without a SqliteStatement around it.
    static QVariant valueOf(sqlite3_stmt *statement, int column);

private:
    // Not closed here; kept to read the error after a failed call.
    sqlite3 *db_;
    sqlite3_stmt *statement_ = nullptr;
};
