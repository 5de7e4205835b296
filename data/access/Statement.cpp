#include "Statement.h"

#include "DateSerial.h"
#include "SqlError.h"

#include <sqlite3.h>

#include <utility>

namespace {

[[noreturn]] void fail(sqlite3 *db)
{
    throw SqlError::fromEngine(db);
}

void bindText(sqlite3_stmt *statement, int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

} // namespace

Statement::Statement(sqlite3 *db, const QString &sql) : db_(db)
{
    if (!db)
        throw SqlError(QStringLiteral("Нет соединения с базой данных."));
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                           &statement_, nullptr)
        != SQLITE_OK)
        fail(db);
    if (!statement_)
        throw SqlError(QStringLiteral("Пустой текст запроса."));
}

Statement::~Statement()
{
    finalize();
}

Statement::Statement(Statement &&other) noexcept
    : db_(std::exchange(other.db_, nullptr)), statement_(std::exchange(other.statement_, nullptr))
{
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        finalize();
        db_ = std::exchange(other.db_, nullptr);
        statement_ = std::exchange(other.statement_, nullptr);
    }
    return *this;
}

void Statement::finalize()
{
    if (statement_)
        sqlite3_finalize(statement_);
    statement_ = nullptr;
    db_ = nullptr;
}

int Statement::parameterCount() const
{
    return sqlite3_bind_parameter_count(statement_);
}

QString Statement::parameterName(int index) const
{
    return QString::fromUtf8(sqlite3_bind_parameter_name(statement_, index));
}

void Statement::bind(int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    if (value.isNull()) {
        rc = sqlite3_bind_null(statement_, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            rc = sqlite3_bind_int64(statement_, index, value.toLongLong());
            break;
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(statement_, index, value.toDouble());
            break;
        case QMetaType::QDate:
            rc = sqlite3_bind_double(statement_, index, DateSerial::fromDate(value.toDate()));
            break;
        case QMetaType::QDateTime:
            rc = sqlite3_bind_double(statement_, index, DateSerial::fromDateTime(value.toDateTime()));
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob(statement_, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default:
            bindText(statement_, index, value.toString());
        }
    }
    if (rc != SQLITE_OK)
        fail(db_);
}

bool Statement::step()
{
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The statement's own error, read before the reset can change it.
    const SqlError error = SqlError::fromEngine(db_, EngineRefusal::actionOf(QString::fromUtf8(sqlite3_sql(statement_))));
    sqlite3_reset(statement_);
    throw error;
}

void Statement::reset()
{
    if (!statement_)
        return;
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(statement_);
}

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(statement_, column));
}

const char *Statement::declaredType(int column) const
{
    return sqlite3_column_decltype(statement_, column);
}

int Statement::columnStorageClass(int column) const
{
    return sqlite3_column_type(statement_, column);
}

QVariant Statement::value(int column) const
{
    return valueOf(statement_, column);
}

QVariant Statement::valueOf(sqlite3_stmt *statement, int column)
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
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                                   sqlite3_column_bytes(statement, column)));
    default:
        return QVariant();
    }
}
