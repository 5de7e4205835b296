#include "PgEngine.h"

#include "DatabaseWait.h"
#include "PgBackgroundConnect.h"
#include "PgBulkLoad.h"
#include "PgConnector.h"
#include "PgListener.h"
#include "PgSession.h"
#include "PgStatement.h"
#include "SqlError.h"

#include <QStringList>

#include <utility>

PgEngine::PgEngine(const QString &address, const QString &password)
    : session_(std::make_shared<PgSession>()), address_(address), password_(password)
{
    session_->onLost = [this] { linkBroke(); };
    connected(PgConnector::connect(address, password));
}

// A connection made, at the start or again after the link broke, made ready for the program.
void PgEngine::connected(PGconn *conn)
{
    session_->adopt(conn);
    setUpSession();
    serverProcess_ = serverProcess();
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
    delete restoring_;
    session_->onLost = nullptr;
    session_->close();
}

// A transaction open on the broken connection is gone with it (the server rolls it back
// when it notices); its server process may not have noticed yet.
void PgEngine::linkBroke()
{
    transaction_.clear();
    if (!serverProcess_.number.isEmpty())
        formerProcesses_.append(std::exchange(serverProcess_, {}));
    reportLinkLost();
}

bool PgEngine::linkLost() const
{
    return session_->lost;
}

void PgEngine::restoreLink(std::function<void(bool restored)> done)
{
    if (!session_->lost) {
        done(true);
        return;
    }
    if (restoring_)
        return; // one attempt at a time
    restoring_ = new PgBackgroundConnect(address_, password_);
    QObject::connect(restoring_, &PgBackgroundConnect::finished, restoring_, [this, done](bool connected) {
        PgBackgroundConnect *attempt = std::exchange(restoring_, nullptr);
        PGconn *conn = connected ? attempt->take() : nullptr;
        attempt->deleteLater();
        done(conn && restored(conn));
    });
}

// The session as it was before the link broke; then the server process of the broken
// session is ended if it still runs, and each commit that the link cut off is looked up.
bool PgEngine::restored(PGconn *conn)
{
    try {
        connected(conn);
    } catch (const SqlError &) {
        session_->markLost(); // broke again, or the session could not be set up: later
        return false;
    }
    try {
        endFormerServerProcesses();
        for (Doubt &doubt : doubts_) {
            if (doubt.outcome == CommitOutcome::Unknown)
                resolve(doubt);
        }
    } catch (const SqlError &) {
        if (session_->lost)
            return false;
        // Not known yet: commitOutcome asks again when a save wants to know.
    }
    listener_ = std::make_unique<PgListener>(address_, password_, PQbackendPID(session_->conn));
    return true;
}

PgEngine::ServerProcess PgEngine::serverProcess()
{
    return {QByteArray::number(PQbackendPID(session_->conn)),
            text("SELECT backend_start::text FROM pg_stat_activity WHERE pid = pg_backend_pid()")};
}

// A process of the broken session that still runs (the network broke, not the server)
// holds its transaction open, and the row locks of a save in it, until the server notices
// that nobody is there, which may take hours: it is ended, and waited for where the server
// can (version 14 on), so that a commit it was making is over before it is looked up.
void PgEngine::endFormerServerProcesses()
{
    const QByteArray end = serverVersion() >= 140000 ? "pg_terminate_backend(pid, 5000)" : "pg_terminate_backend(pid)";
    while (!formerProcesses_.isEmpty()) {
        const ServerProcess former = formerProcesses_.takeFirst();
        try {
            text("SELECT " + end + " FROM pg_stat_activity WHERE pid = $1::integer AND backend_start = $2::timestamptz",
                 {former.number, former.start});
        } catch (const SqlError &error) {
            if (error.refusal().kind == EngineRefusal::Kind::Disconnected) {
                formerProcesses_.prepend(former);
                throw;
            }
            // Not the workstation's to end (another role's rights): the server ends it in time.
        }
    }
}

// The server keeps the status of recent transactions: a commit cut off was made or not.
void PgEngine::resolve(Doubt &doubt)
{
    const QByteArray status = text("SELECT txid_status($1::bigint)", {doubt.transaction});
    if (status == "committed")
        doubt.outcome = CommitOutcome::Committed;
    else if (status == "aborted")
        doubt.outcome = CommitOutcome::RolledBack;
}

// The first value of a statement's first row; empty for none. Throws SqlError.
QByteArray PgEngine::text(const QByteArray &sql, const std::vector<QByteArray> &arguments)
{
    PGconn *conn = session_->require();
    std::vector<const char *> values;
    for (const QByteArray &argument : arguments)
        values.push_back(argument.constData());
    // Without arguments the text may hold several statements (the last one's row counts).
    const bool sent = arguments.empty() ? PQsendQuery(conn, sql.constData())
                                        : PQsendQueryParams(conn, sql.constData(), int(values.size()), nullptr,
                                                            values.data(), nullptr, nullptr, 0);
    PGresult *result = sent ? session_->awaitResult() : nullptr;
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        const SqlError error = session_->refusal(result, EngineRefusal::Action::Read);
        PQclear(result);
        throw error;
    }
    const QByteArray value = PQntuples(result) > 0 && !PQgetisnull(result, 0, 0) ? QByteArray(PQgetvalue(result, 0, 0))
                                                                                   : QByteArray();
    PQclear(result);
    return value;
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
    PGconn *conn = session_->require();
    const QByteArray text = sql.toUtf8();
    if (text.toLower().contains("create"))
        session_->paramReaders = QRegularExpression(); // the views that read param(name) are read anew
    PGresult *result = PQsendQuery(conn, text.constData()) ? session_->awaitResult() : nullptr;
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const SqlError error = session_->refusal(result, EngineRefusal::actionOf(sql));
        PQclear(result);
        throw error;
    }
    session_->changes = std::atoi(PQcmdTuples(result));
    PQclear(result);
}

// The transaction's id comes in the same round trip as its start.
void PgEngine::beginWrite()
{
    transaction_ = text("BEGIN ISOLATION LEVEL READ COMMITTED; SELECT txid_current()");
}

// A commit refused before it was sent was not made; one sent and cut off by the link may
// have been: its transaction is looked up once connected again (commitOutcome).
void PgEngine::commit()
{
    const QByteArray transaction = std::exchange(transaction_, {});
    session_->require();
    try {
        execute(QStringLiteral("COMMIT"));
    } catch (const SqlError &error) {
        if (error.refusal().kind != EngineRefusal::Kind::Disconnected || transaction.isEmpty())
            throw;
        EngineRefusal::Refusal refusal = error.refusal();
        refusal.commitTicket = ++lastTicket_;
        doubts_.insert(refusal.commitTicket, Doubt{transaction, CommitOutcome::Unknown});
        throw SqlError(refusal, EngineRefusal::Action::Write);
    }
}

Engine::CommitOutcome PgEngine::commitOutcome(quint64 ticket)
{
    const auto doubt = doubts_.find(ticket);
    if (doubt == doubts_.end())
        return CommitOutcome::Unknown;
    if (doubt->outcome == CommitOutcome::Unknown && !session_->lost) {
        try {
            endFormerServerProcesses();
            resolve(*doubt);
        } catch (const SqlError &) {
        }
    }
    return doubt->outcome;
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
    if (!listener_)
        return {};
    std::vector<ChangeNotice> notices = listener_->take();
    if (listener_->socket() < 0) {
        listener_.reset();
        checkListener();
    }
    return notices;
}

bool PgEngine::listening() const
{
    return listener_ && listener_->socket() >= 0;
}

// The listener's link broke. A restart of the server ends every session, so the main
// connection's most likely broke too, which a statement finds out at once, and the program
// hears of it now rather than at the clerk's next step. When it did not, listenForChanges
// connects a new listener.
void PgEngine::checkListener()
{
    if (session_->lost || !session_->conn || inTransaction())
        return;
    try {
        execute(QStringLiteral("SELECT 1"));
    } catch (const SqlError &) {
    }
}
