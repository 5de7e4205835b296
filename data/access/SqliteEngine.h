#pragma once

#include "Engine.h"
#include "EngineRefusal.h"

struct sqlite3;
class SqlError;

// The file engine: one SQLite file of the program. It opens an existing file of the
// program and never creates one; the connection has foreign keys and recursive triggers
// on, a busy handler so that two running copies share the file (a save waits for the
// other's at most DatabaseWait::lockLimitMs, SqliteBusyWait), and the functions that
// the program's SQL relies on: Year(d) and Month(d) on day numbers, a like that ignores
// letter case for Cyrillic as well as Latin text, and param(name).
class SqliteEngine final : public Engine
{
public:
    // Throws SqlError with a Russian reason when the file is missing, is not a
    // database, lacks the program's tables or is of another schema version.
    SqliteEngine(const QString &path, int schemaVersion);
    ~SqliteEngine() override;

    sqlite3 *handle() const { return db_; }

    std::unique_ptr<EngineStatement> prepare(const QString &sql) override;
    void execute(const QString &sql) override;
    void beginWrite() override;
    bool inTransaction() const override;
    qint64 lastInsertRowId() const override;
    int changes() const override;
    std::optional<Source> source(const QString &name) override;
    QString rowIdColumn() const override;
    QString sameValue(const QString &column, const QString &marker) const override;
    std::unique_ptr<EngineBulkLoad> bulkLoad(const QString &table, const QStringList &columns) override;
    void setStatementParams(const QVariantMap &params) override { statementParams_ = params; }
    const QVariantMap &statementParams() const override { return statementParams_; }

    // The last refusal of the connection db, sorted and worded without labels.
    static SqlError error(sqlite3 *db, EngineRefusal::Action action = EngineRefusal::Action::Read);
    // SQLite's extended result code and message as a refusal.
    static EngineRefusal::Refusal refusalOf(int extendedCode, const QString &engineText);

private:
    void open(const QString &path);
    void sizeCaches(qint64 fileSize);
    void checkProgramDatabase(int schemaVersion);

    sqlite3 *db_ = nullptr;
    QVariantMap statementParams_;
};
