#include "PgEngine.h"

#include "DatabaseWait.h"
#include "PgBulkLoad.h"
#include "PgConnector.h"
#include "PgListener.h"
#include "PgRefusal.h"
#include "PgSession.h"
#include "PgStatement.h"
#include "SqlError.h"

#include <QStringList>

PgEngine::PgEngine(const QString &address, const QString &password)
    : session_(std::make_shared<PgSession>()), address_(address), password_(password)
{
    session_->conn = PgConnector::connect(address, password);
    // The server's notices (a savepoint released twice…) are not the clerk's business.
    PQsetNoticeProcessor(session_->conn, [](void *, const char *) {}, nullptr);
    setUpSession();
}

// What every session of the program runs with, whoever made or restored the database.
// The planner's costs are those of a store whose working set stays in the server's memory:
// a page read anywhere costs about what the next one does, so one month's cards find their
// consignors by key instead of reading all of them for a hash; and the card list's joins
// and sort keep to memory instead of spilling into batches. A statement waits for another
// workstation's lock at most DatabaseWait::lockLimitMs and is then refused as busy: a save
// says so instead of freezing the till.
QString PgEngine::sessionSettings()
{
    return QStringLiteral("SET client_encoding = 'UTF8'; SET client_min_messages = warning; "
                          "SET random_page_cost = 1.1; SET work_mem = '64MB'; SET lock_timeout = %1")
        .arg(DatabaseWait::lockLimitMs);
}

void PgEngine::setUpSession()
{
    execute(sessionSettings());
}

PgEngine::~PgEngine()
{
    session_->close();
}

QVariant PgEngine::single(const QString &sql, const QVariant &argument)
{
    PgStatement statement(session_, sql);
    if (statement.parameterCount() > 0)
        statement.bind(1, argument);
    return statement.step() ? statement.value(0) : QVariant();
}

void PgEngine::checkProgramDatabase(int schemaVersion)
{
    static const char *const requiredTables[] = {"const", "references", "card", "tovar", "fiz"};
    for (const char *table : requiredTables) {
        if (single(QStringLiteral("SELECT 1 FROM pg_class WHERE relname = ?1 AND relkind = 'r' "
                                  "AND pg_table_is_visible(oid)"),
                   QString::fromLatin1(table))
                .isNull())
            throw SqlError(QStringLiteral("В базе данных на сервере нет таблиц программы (нет таблицы %1).")
                               .arg(QString::fromLatin1(table)));
    }
    const int version = storedSchemaVersion();
    // The workstations' role cannot upgrade a store: its owner does.
    if (version > 0 && version < schemaVersion)
        throw SqlError(QStringLiteral("База данных старой версии (версия схемы %1) не обновлена до версии %2 "
                                      "этой программы.\nБазу данных на сервере обновляет владелец её схемы: "
                                      "velmar-dbtool --upgrade 'postgresql://владелец@сервер/%3'")
                           .arg(version)
                           .arg(schemaVersion)
                           .arg(QString::fromUtf8(PQdb(session_->conn))));
    checkSchemaVersion(version, schemaVersion);
}

int PgEngine::storedSchemaVersion()
{
    if (single(QStringLiteral("SELECT to_regclass('schemaversion') IS NOT NULL")).toBool())
        return single(QStringLiteral("SELECT version FROM schemaversion")).toInt();
    return single(QStringLiteral("SELECT current_setting('velmar.schema_version', true)")).toInt();
}

QString PgEngine::user() const
{
    return session_->conn ? QString::fromUtf8(PQuser(session_->conn)) : QString();
}

QString PgEngine::databaseOwner()
{
    return single(QStringLiteral("SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = current_database()"))
        .toString();
}

int PgEngine::serverVersion() const
{
    return session_->conn ? PQserverVersion(session_->conn) : 0;
}

std::unique_ptr<EngineStatement> PgEngine::prepare(const QString &sql)
{
    return std::make_unique<PgStatement>(session_, sql);
}

void PgEngine::execute(const QString &sql)
{
    if (!session_->conn)
        throw SqlError(QStringLiteral("Нет соединения с базой данных."));
    const QByteArray text = sql.toUtf8();
    if (text.toLower().contains("create"))
        session_->paramReaders = QRegularExpression(); // the views that read param(name) are read anew
    PGresult *result = PQsendQuery(session_->conn, text.constData()) ? session_->awaitResult() : nullptr;
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const SqlError error = PgRefusal::error(session_->conn, result, EngineRefusal::actionOf(sql));
        PQclear(result);
        throw error;
    }
    session_->changes = std::atoi(PQcmdTuples(result));
    PQclear(result);
}

void PgEngine::beginWrite()
{
    execute(QStringLiteral("BEGIN ISOLATION LEVEL READ COMMITTED"));
}

bool PgEngine::inTransaction() const
{
    return session_->conn && PQtransactionStatus(session_->conn) != PQTRANS_IDLE;
}

// The key a sequence gave last in this session: the id of the row just inserted.
qint64 PgEngine::lastInsertRowId() const
{
    if (!session_->conn)
        return 0;
    PGresult *result = PQexec(session_->conn, inTransaction() ? "SAVEPOINT velmar_lastval" : "SELECT 1");
    PQclear(result);
    result = PQexec(session_->conn, "SELECT lastval()");
    const bool ok = PQresultStatus(result) == PGRES_TUPLES_OK;
    const qint64 id = ok ? QByteArray(PQgetvalue(result, 0, 0)).toLongLong() : 0;
    PQclear(result);
    // No sequence used yet fails the call; the transaction goes on as before it.
    if (inTransaction())
        PQclear(PQexec(session_->conn, ok ? "RELEASE velmar_lastval"
                                          : "ROLLBACK TO velmar_lastval; RELEASE velmar_lastval"));
    return id;
}

int PgEngine::changes() const
{
    return session_->changes;
}

std::optional<Engine::Source> PgEngine::source(const QString &name)
{
    const QString key = name.toLower();
    if (const auto known = sources_.constFind(key); known != sources_.cend())
        return *known;
    std::optional<Source> found = readSource(name);
    if (found)
        sources_.insert(key, *found);
    return found;
}

std::optional<Engine::Source> PgEngine::readSource(const QString &name)
{
    PgStatement kind(session_, QStringLiteral("SELECT c.relkind, c.relname, c.oid::bigint FROM pg_class c "
                                              "WHERE c.relkind IN ('r', 'v') AND lower(c.relname) = lower(?1) "
                                              "AND pg_table_is_visible(c.oid) ORDER BY c.relname = ?1 DESC LIMIT 1"));
    kind.bind(1, name);
    if (!kind.step())
        return std::nullopt;
    Source source;
    source.isView = kind.value(0).toString() == QLatin1String("v");
    source.name = kind.value(1).toString();
    PgStatement columns(session_, QStringLiteral("SELECT attname FROM pg_attribute WHERE attrelid = ?1::oid "
                                                 "AND attnum > 0 AND NOT attisdropped ORDER BY attnum"));
    columns.bind(1, kind.value(2));
    while (columns.step())
        source.columns << columns.value(0).toString();
    return source;
}

QString PgEngine::rowIdColumn() const
{
    return QStringLiteral("ctid");
}

QString PgEngine::sameValue(const QString &column, const QString &marker) const
{
    return column + QStringLiteral(" IS NOT DISTINCT FROM ") + marker;
}

// The row a save is about to change is locked as it is read again: another workstation's
// save of it waits, and then reads what this one wrote.
QString PgEngine::rowLock() const
{
    return QStringLiteral(" FOR UPDATE");
}

void PgEngine::setStatementParams(const QVariantMap &params)
{
    session_->params = params;
}

const QVariantMap &PgEngine::statementParams() const
{
    return session_->params;
}

std::unique_ptr<EngineBulkLoad> PgEngine::bulkLoad(const QString &table, const QStringList &columns)
{
    return std::make_unique<PgBulkLoad>(session_, table, columns);
}

int PgEngine::listenForChanges()
{
    if (!listener_ && session_->conn)
        listener_ = std::make_unique<PgListener>(address_, password_, PQbackendPID(session_->conn));
    return listener_ ? listener_->socket() : -1;
}

std::vector<ChangeNotice> PgEngine::takeChanges()
{
    return listener_ ? listener_->take() : std::vector<ChangeNotice>();
}
