#include "PgBulkLoad.h"

#include "PgRefusal.h"
#include "PgSession.h"
#include "SqlError.h"

#include <QVariant>

#include <optional>

namespace {

constexpr qsizetype blockSize = 256 * 1024;

// The server's schema names everything in lower case.
QByteArray quoted(const QString &name)
{
    return '"' + name.toLower().toUtf8().replace('"', "\"\"") + '"';
}

SqlError refusal(PGconn *conn, const PGresult *result)
{
    return PgRefusal::error(conn, result, EngineRefusal::Action::Write);
}

} // namespace

PgBulkLoad::PgBulkLoad(std::shared_ptr<PgSession> session, const QString &table, const QStringList &columns)
    : session_(std::move(session)), table_(quoted(table))
{
    if (!session_->conn)
        throw SqlError(QStringLiteral("Нет соединения с базой данных."));
    const QByteArray find = "SELECT tgname FROM pg_trigger WHERE tgrelid = '" + QByteArray(table_).replace('\'', "''")
                          + "'::regclass AND NOT tgisinternal AND tgenabled <> 'D' AND (tgtype & 1) = 1";
    PGresult *found = PQexec(session_->conn, find.constData());
    if (PQresultStatus(found) != PGRES_TUPLES_OK) {
        const SqlError error = refusal(session_->conn, found);
        PQclear(found);
        throw error;
    }
    for (int row = 0; row < PQntuples(found); ++row)
        triggers_ << quoted(QString::fromUtf8(PQgetvalue(found, row, 0)));
    PQclear(found);
    for (const QByteArray &trigger : std::as_const(triggers_))
        execute("ALTER TABLE " + table_ + " DISABLE TRIGGER " + trigger);

    QByteArrayList names;
    for (const QString &column : columns)
        names << quoted(column);
    PGresult *copy = PQexec(session_->conn, "COPY " + table_ + " (" + names.join(", ") + ") FROM STDIN");
    if (PQresultStatus(copy) != PGRES_COPY_IN) {
        const SqlError error = refusal(session_->conn, copy);
        PQclear(copy);
        throw error;
    }
    PQclear(copy);
    copying_ = true;
    pending_.reserve(blockSize + 4096);
}

PgBulkLoad::~PgBulkLoad()
{
    if (copying_ && session_->conn) {
        try {
            endCopy("the copy was abandoned");
        } catch (const SqlError &) {
            // The copy failed, as it was meant to; the caller rolls back.
        }
    }
}

void PgBulkLoad::execute(const QByteArray &sql)
{
    PGresult *result = PQexec(session_->conn, sql.constData());
    if (PQresultStatus(result) != PGRES_COMMAND_OK) {
        const SqlError error = refusal(session_->conn, result);
        PQclear(result);
        throw error;
    }
    PQclear(result);
}

void PgBulkLoad::appendValue(QByteArray &line, const QVariant &value)
{
    if (value.isNull()) {
        line += "\\N";
        return;
    }
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool:
        line += QByteArray::number(value.toLongLong());
        return;
    case QMetaType::Double:
        line += QByteArray::number(value.toDouble(), 'g', 17);
        return;
    default:
        break;
    }
    for (const char c : value.toString().toUtf8()) {
        switch (c) {
        case '\\': line += "\\\\"; break;
        case '\t': line += "\\t"; break;
        case '\n': line += "\\n"; break;
        case '\r': line += "\\r"; break;
        default: line += c;
        }
    }
}

void PgBulkLoad::add(const QVariantList &row)
{
    for (qsizetype c = 0; c < row.size(); ++c) {
        if (c > 0)
            pending_ += '\t';
        appendValue(pending_, row[c]);
    }
    pending_ += '\n';
    if (pending_.size() >= blockSize)
        send();
}

void PgBulkLoad::send()
{
    if (!pending_.isEmpty() && PQputCopyData(session_->conn, pending_.constData(), int(pending_.size())) != 1)
        throw refusal(session_->conn, nullptr);
    pending_.clear();
}

// Ends the COPY (failure: why to abandon it, or null) and reads its outcome: a refused
// row (a link, a check, a duplicate key) comes back here.
void PgBulkLoad::endCopy(const char *failure)
{
    copying_ = false;
    if (PQputCopyEnd(session_->conn, failure) != 1)
        throw refusal(session_->conn, nullptr);
    std::optional<SqlError> error;
    while (PGresult *result = PQgetResult(session_->conn)) {
        if (PQresultStatus(result) != PGRES_COMMAND_OK && !error)
            error = refusal(session_->conn, result);
        PQclear(result);
    }
    if (error)
        throw *error;
}

void PgBulkLoad::finish()
{
    send();
    endCopy(nullptr);
    for (const QByteArray &trigger : std::as_const(triggers_))
        execute("ALTER TABLE " + table_ + " ENABLE TRIGGER " + trigger);
    triggers_.clear();
}
