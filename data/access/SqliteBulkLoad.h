#pragma once

#include "EngineBulkLoad.h"

#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

class Engine;
class EngineStatement;

// Bulk rows into a table of a database file: one prepared insert, bound and stepped for
// each row. SQLite cannot switch a trigger off, so the table's triggers are dropped and
// made again from their own text in sqlite_master when the rows are in, all inside the
// caller's transaction.
class SqliteBulkLoad final : public EngineBulkLoad
{
public:
    // Throws SqlError.
    SqliteBulkLoad(Engine &engine, const QString &table, const QStringList &columns);
    ~SqliteBulkLoad() override;

    void add(const QVariantList &row) override;
    void finish() override;

private:
    Engine &engine_;
    std::unique_ptr<EngineStatement> insert_;
    QList<QPair<QString, QString>> triggers_; // name, text
};
