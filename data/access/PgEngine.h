#pragma once

#include "Engine.h"

#include <QHash>

#include <memory>

class PgListener;
struct PgSession;

// The server engine: the program's database on a PostgreSQL server, through libpq.
// Several workstations share it; a save's transaction is READ COMMITTED, and the row it
// changes is read again with FOR UPDATE (rowLock), so a save waits for another
// workstation's save of the same row and then finds it changed instead of overwriting
// it; the kept totals' triggers lock their rows before they count. param(name) of the
// saved queries reads the session's settings "velmar.<name>". The address may carry a
// password; it is never shown (PgAddress::shown).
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

private:
    void setUpSession();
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
};
