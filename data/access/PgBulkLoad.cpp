/*
 * Loads rows through one COPY on the session's connection. The constructor puts triggers and
 * foreign keys aside and opens the COPY, add() gathers rows as text in pending_, send() passes
 * that on, and finish() closes the COPY and restores what links_ and triggers_ remember. While the
 * COPY is open the connection takes no other statement, so the steps keep this order. Destruction
 * before finish() only aborts the COPY; the keys and triggers then come back through the caller's
 * rollback.
 */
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
    // A quoted name is matched exactly, hence the lower case; a doubled quote cannot end the name
    // early.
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
    // The quoted name now sits inside a string literal, so its apostrophes are doubled as well.
    const QByteArray relation = "'" + QByteArray(table_).replace('\'', "''") + "'::regclass";
    // Bit 1 of tgtype marks a row trigger. Triggers already disabled ('D') are left out, so
    // finish() does not switch them on.
    for (const QList<QByteArray> &trigger :
         rows("SELECT tgname FROM pg_trigger WHERE tgrelid = " + relation
              + " AND NOT tgisinternal AND tgenabled <> 'D' AND (tgtype & 1) = 1")) {
        triggers_ << quoted(QString::fromUtf8(trigger[0]));
        execute("ALTER TABLE " + table_ + " DISABLE TRIGGER " + triggers_.last());
    }
    // A link checked row by row costs a lookup and a lock of the row it points at; made
    // again after the rows are in, it checks them all in one join.
    for (const QList<QByteArray> &link :
         rows("SELECT conname, pg_get_constraintdef(oid) FROM pg_constraint WHERE conrelid = " + relation
              + " AND contype = 'f'")) {
        // The definition is kept before the drop, which removes it from the catalogue.
        links_ << "ADD CONSTRAINT " + quoted(QString::fromUtf8(link[0])) + ' ' + link[1];
        execute("ALTER TABLE " + table_ + " DROP CONSTRAINT " + quoted(QString::fromUtf8(link[0])));
    }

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
    // From here on the destructor has a COPY to end.
    copying_ = true;
    // The extra room is for the row that crosses the limit, since add() checks the size after
    // appending it.
    pending_.reserve(blockSize + 4096);
}

PgBulkLoad::~PgBulkLoad()
{
    if (copying_ && session_->conn) {
        try {
            // A non-null reason makes the server fail the COPY, so none of its rows stay. The
            // error must not leave a destructor.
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

QList<QList<QByteArray>> PgBulkLoad::rows(const QByteArray &sql)
{
    PGresult *result = PQexec(session_->conn, sql.constData());
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        const SqlError error = refusal(session_->conn, result);
        PQclear(result);
        throw error;
    }
    QList<QList<QByteArray>> values;
    for (int row = 0; row < PQntuples(result); ++row) {
        QList<QByteArray> columns;
        for (int column = 0; column < PQnfields(result); ++column)
            columns << QByteArray(PQgetvalue(result, row, column));
        values << columns;
    }
    PQclear(result);
    return values;
}

void PgBulkLoad::appendValue(QByteArray &line, const QVariant &value)
{
    // Tested before the type, as a null integer would otherwise be written as 0.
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
        // 17 significant digits bring a double back unchanged: 0.1 goes out as
        // 0.10000000000000001.
        line += QByteArray::number(value.toDouble(), 'g', 17);
        return;
    default:
        break;
    }
    // Going byte by byte is right for UTF-8, whose multi-byte characters never contain these four.
    // A text of \N leaves as \\N and so stays distinct from null.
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
    // An empty buffer is skipped, so finish() may call this with nothing left over.
    if (!pending_.isEmpty() && PQputCopyData(session_->conn, pending_.constData(), int(pending_.size())) != 1)
        throw refusal(session_->conn, nullptr);
    pending_.clear();
}

// Ends the COPY (failure: why to abandon it, or null) and reads its outcome: a refused
// row (a link, a check, a duplicate key) comes back here.
void PgBulkLoad::endCopy(const char *failure)
{
    // Cleared first, so that a throw below does not make the destructor end the same COPY again.
    copying_ = false;
    if (PQputCopyEnd(session_->conn, failure) != 1)
        throw refusal(session_->conn, nullptr);
    std::optional<SqlError> error;
    // Results are read until null even after an error, because libpq accepts no new command before
    // that. The first error is the one thrown.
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
    // The last rows, short of a full block, are still in pending_.
    send();
    endCopy(nullptr);
    // A row without its counterpart in the linked table makes this throw, although the COPY itself
    // succeeded.
    for (const QByteArray &link : std::as_const(links_))
        execute("ALTER TABLE " + table_ + ' ' + link);
    for (const QByteArray &trigger : std::as_const(triggers_))
        execute("ALTER TABLE " + table_ + " ENABLE TRIGGER " + trigger);
    triggers_.clear();
    links_.clear();
}
