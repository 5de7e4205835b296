#pragma once

#include "Engine.h"

#include <QHash>
#include <QList>

#include <memory>

class PgBackgroundConnect;
typedef struct pg_conn PGconn;
class PgListener;
struct PgSession;

// The server engine: the program's database on a PostgreSQL server, through libpq.
// Several workstations share it; a save's transaction is READ COMMITTED, and the row it
// changes is read again with FOR UPDATE (rowLock), so a save waits for another
// workstation's save of the same row and then finds it changed instead of overwriting
// it; the kept totals' triggers lock their rows before they count. param(name) of the
// saved queries reads the session's settings "velmar.<name>". The address may carry a
// password; it is never shown (PgAddress::shown).
//
// When the link to the server breaks, statements are refused at once (a Disconnected
// refusal) and the engine connects again when asked (restoreLink), with the password of
// the session, which it keeps in memory only. A save's transaction takes its id as it
// begins, so that a commit the link cut off is looked up on the server once connected
// again: committed or not, it is never saved twice.
class PgEngine final : public Engine
{
public:
    // Connects with the password given beside the address, or without one (libpq then
    // reads ~/.pgpass); throws PgConnectError with the reason, never showing a password.
    explicit PgEngine(const QString &address, const QString &password = QString());
    ~PgEngine() override;

    // Throws SqlError when the database lacks the program's tables or has another
    // schema version (storedSchemaVersion).
    void checkProgramDatabase(int schemaVersion);
    // The schema version the store carries: the row of its table schemaversion, or, in a
    // store made before that table, the database's setting velmar.schema_version; 0 for none.
    int storedSchemaVersion();
    // The settings every session of the program runs with (setUpSession), as SET statements.
    static QString sessionSettings();
    // The role this session logged in as, and the role that owns the database.
    QString user() const;
    QString databaseOwner();
    // The server's version as libpq gives it: 150018 for 15.18.
    int serverVersion() const;

    std::unique_ptr<EngineStatement> prepare(const QString &sql) override;
    void execute(const QString &sql) override;
    void beginWrite() override;
    void commit() override;
    CommitOutcome commitOutcome(quint64 ticket) override;
    bool inTransaction() const override;
    qint64 lastInsertRowId() const override;
    int changes() const override;
    std::optional<Source> source(const QString &name) override;
    QString rowIdColumn() const override;
    QString sameValue(const QString &column, const QString &marker) const override;
    QString rowLock() const override;
    std::unique_ptr<EngineBulkLoad> bulkLoad(const QString &table, const QStringList &columns) override;
    void setStatementParams(const QVariantMap &params) override;
    const QVariantMap &statementParams() const override;
    int listenForChanges() override;
    std::vector<ChangeNotice> takeChanges() override;
    bool listening() const override;
    bool linkLost() const override;
    void restoreLink(std::function<void(bool restored)> done) override;

private:
    // A commit that the link cut off: the id of its transaction, and how it ended once known.
    struct Doubt
    {
        QByteArray transaction;
        CommitOutcome outcome = CommitOutcome::Unknown;
    };
    // A server process of this engine's: its number and start, which tell it from a later
    // process of the same number.
    struct ServerProcess
    {
        QByteArray number;
        QByteArray start;
    };

    void connected(PGconn *conn);
    void setUpSession();
    void linkBroke();
    bool restored(PGconn *conn);
    ServerProcess serverProcess();
    void endFormerServerProcesses();
    void resolve(Doubt &doubt);
    QByteArray text(const QByteArray &sql, const std::vector<QByteArray> &arguments = {});
    void checkListener();
    QVariant single(const QString &sql, const QVariant &argument = QVariant());
    std::optional<Source> readSource(const QString &name);

    // The catalogue of each table or view a save has written, by lower-case name: every
    // save asks for it, and reading it from the server took four round trips a save. The
    // schema does not change while a workstation is connected (upgrades run before opening).
    QHash<QString, Source> sources_;

    std::shared_ptr<PgSession> session_;
    // For the listener's connection (listenForChanges).
    QString address_;
    QString password_;
    std::unique_ptr<PgListener> listener_;

    // The id of the save's transaction that is open, taken as it began; empty outside one.
    QByteArray transaction_;
    ServerProcess serverProcess_;
    // The server processes of the sessions whose link broke: one may still run (the network
    // broke, not the server), holding its transaction's row locks; ended once connected again.
    QList<ServerProcess> formerProcesses_;
    QHash<quint64, Doubt> doubts_;
    quint64 lastTicket_ = 0;
    PgBackgroundConnect *restoring_ = nullptr;
};
