/*
 * Runs one SQL statement through SQLite's C API and turns its results into Qt values. A run goes
 * bind(), then step() while it returns true, with the columns read between steps, then reset()
 * before the next bind(). Failed calls become SqlError through SqliteEngine::error, which reads
 * the connection's last error and so must come before another call on that connection. Single
 * values pass through valueOf(), while whole rows go to a RowStore through SqliteRow without a
 * QVariant for each text.
 */
#include "SqliteStatement.h"

#include "RowStore.h"
#include "SqliteBusyWait.h"
#include "SqliteEngine.h"
#include "SqlError.h"

#include <sqlite3.h>

#include <string_view>

namespace {

[[noreturn]] void fail(sqlite3 *db)
{
    throw SqliteEngine::error(db);
}

StorageClass storageClassOf(int type)
{
    switch (type) {
    case SQLITE_INTEGER:
        return StorageClass::Integer;
    case SQLITE_FLOAT:
        return StorageClass::Real;
    case SQLITE_TEXT:
        return StorageClass::Text;
    case SQLITE_BLOB:
        return StorageClass::Blob;
    default:
        return StorageClass::Null;
    }
}

// The current row as RowStore::appendRow reads it, straight from the C API.
struct SqliteRow
{
    sqlite3_stmt *statement;

    StorageClass storageClass(int c) const { return storageClassOf(sqlite3_column_type(statement, c)); }
    qint64 integer(int c) const { return sqlite3_column_int64(statement, c); }
    double real(int c) const { return sqlite3_column_double(statement, c); }
    std::string_view text(int c) const
    {
        // The view borrows SQLite's memory, which lasts until the next step, reset or type
        // conversion of this column, so the reader must copy it before then. The explicit byte
        // count keeps text with zero bytes inside whole.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, c));
        return {text, size_t(sqlite3_column_bytes(statement, c))};
    }
    QVariant variant(int c) const { return SqliteStatement::valueOf(statement, c); }
};

} // namespace

SqliteStatement::SqliteStatement(sqlite3 *db, const QString &sql) : db_(db)
{
    if (!db)
        throw SqlError(QStringLiteral("Нет соединения с базой данных."));
    const QByteArray utf8 = sql.toUtf8();
    // PERSISTENT tells SQLite that the statement will be kept and run many times. On failure it
    // sets the handle to null, so throwing from here, where the destructor will not run, leaks
    // nothing.
    if (sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                           &statement_, nullptr)
        != SQLITE_OK)
        fail(db);
    // Text that is empty or holds just a comment compiles with SQLITE_OK but gives no statement.
    if (!statement_)
        throw SqlError(QStringLiteral("Пустой текст запроса."));
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(statement_);
}

int SqliteStatement::parameterCount() const
{
    return sqlite3_bind_parameter_count(statement_);
}

QString SqliteStatement::parameterName(int index) const
{
    // The name keeps its prefix, as in ":Name"; a plain "?" has none and gives an empty string.
    return QString::fromUtf8(sqlite3_bind_parameter_name(statement_, index));
}

void SqliteStatement::bind(int index, const QVariant &value)
{
    // The converted bytes die with this local at return, hence SQLITE_TRANSIENT below, which makes
    // SQLite take its own copy. An empty byte array still has a non-null pointer, so it binds as a
    // zero-length value and not as null.
    const Bound bound = boundOf(value);
    int rc = SQLITE_OK;
    switch (bound.storageClass) {
    case StorageClass::Null:
        rc = sqlite3_bind_null(statement_, index);
        break;
    case StorageClass::Integer:
        rc = sqlite3_bind_int64(statement_, index, bound.integer);
        break;
    case StorageClass::Real:
        rc = sqlite3_bind_double(statement_, index, bound.real);
        break;
    case StorageClass::Blob:
        rc = sqlite3_bind_blob(statement_, index, bound.bytes.constData(), int(bound.bytes.size()), SQLITE_TRANSIENT);
        break;
    case StorageClass::Text:
        rc = sqlite3_bind_text(statement_, index, bound.bytes.constData(), int(bound.bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    if (rc != SQLITE_OK)
        fail(db_);
}

bool SqliteStatement::step()
{
    const int rc = sqlite3_step(statement_);
    // Called whatever the result, since a wait for a lock may end in a row, in completion or in an
    // error.
    SqliteBusyWait::finished();
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The statement's own error, read before the reset can change it.
    const SqlError error = SqliteEngine::error(db_, EngineRefusal::actionOf(QString::fromUtf8(sqlite3_sql(statement_))));
    // Leaves the statement ready to run again after the failure, with its bindings kept.
    sqlite3_reset(statement_);
    throw error;
}

void SqliteStatement::reset()
{
    // The code returned here repeats the last step's error, which step() has thrown already, so it
    // is ignored.
    sqlite3_reset(statement_);
    // sqlite3_reset alone keeps the bound values, and they would leak into the next run.
    sqlite3_clear_bindings(statement_);
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(statement_);
}

QString SqliteStatement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(statement_, column));
}

QString SqliteStatement::declaredType(int column) const
{
    // SQLite gives null for a column that is an expression, which becomes an empty string.
    return QString::fromUtf8(sqlite3_column_decltype(statement_, column));
}

StorageClass SqliteStatement::storageClass(int column) const
{
    return storageClassOf(sqlite3_column_type(statement_, column));
}

QVariant SqliteStatement::value(int column) const
{
    return valueOf(statement_, column);
}

void SqliteStatement::appendRowTo(RowStore &store) const
{
    // SqliteRow holds just the handle, so the store reads the row the statement stands on now.
    store.appendRow(SqliteRow{statement_});
}

QVariant SqliteStatement::valueOf(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                                          sqlite3_column_bytes(statement, column)));
    case SQLITE_BLOB:
        // Copies the bytes, so the value outlives the next step.
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                                   sqlite3_column_bytes(statement, column)));
    default:
        return QVariant();
    }
}
