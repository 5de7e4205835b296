#pragma once

#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

// One prepared SQLite statement, finalized when it goes. Values cross in the
// storage classes of SQLite: null, qlonglong, double, QString, QByteArray; a QDate or
// QDateTime is bound as its day number and a bool as 0 or 1.
class Statement
{
public:
    Statement() = default;
    // Throws SqlError with the database's message.
    Statement(sqlite3 *db, const QString &sql);
    ~Statement();
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool isPrepared() const { return statement_ != nullptr; }
    sqlite3_stmt *handle() const { return statement_; }
    sqlite3 *database() const { return db_; }

    // Parameters are numbered from 1, as SQLite numbers them.
    int parameterCount() const;
    QString parameterName(int index) const;
    void bind(int index, const QVariant &value);

    // Runs one step: true while it delivers a row. Throws SqlError.
    bool step();
    // Ready to run again, with all parameters null.
    void reset();
    void finalize();

    int columnCount() const;
    QString columnName(int column) const;
    const char *declaredType(int column) const;
    int columnStorageClass(int column) const;
    QVariant value(int column) const;

    static QVariant valueOf(sqlite3_stmt *statement, int column);

private:
    sqlite3 *db_ = nullptr;
    sqlite3_stmt *statement_ = nullptr;
};
