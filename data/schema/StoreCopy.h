#pragma once

#include "StoreTables.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

class Engine;

// Copies a store from a database file to a PostgreSQL server or back (velmar-dbtool
// --copy), every key kept. The target must be new: a file that does not exist yet (made
// from the built-in schema) or a database on the server without tables (given the
// server's schema in the copy's own transaction).
//
// Everything is written in one transaction on the target, table by table in the order of
// their links (StoreTables), through the engine's bulk load (Engine::bulkLoad): the kept
// totals (TovarSum, CardSum, FizSum) come as they are while the triggers that keep them
// are off, since a recount on every copied row would take hours on a large store. Before
// the commit, still inside the transaction, every table's row count is compared with the
// source's, and the kept totals with the source's and with a recount on the target. Any
// failure or difference rolls it all back: a new file is removed, a server database is
// left without tables, as it was. The source is read in one transaction too, so that a
// store in use is copied as it stood at one moment.
class StoreCopy
{
public:
    // One line for whoever runs the copy: a table copied, a check passed.
    using Progress = std::function<void(const QString &line)>;

    explicit StoreCopy(Progress progress = {});

    // from, to: a file path or a postgresql:// address. A source file of an older schema
    // version is first upgraded (with the copy the upgrade takes, dated now). Throws
    // std::runtime_error (SqlError from the engines) with a Russian message.
    void run(const QString &from, const QString &to, const QDateTime &now);

private:
    std::unique_ptr<Engine> openTarget(const QString &to);
    void copy(Engine &source, Engine &target, bool toServer);
    QList<StoreTables::Table> tablesOfBoth(Engine &source, Engine &target);
    qint64 copyTable(Engine &source, Engine &target, const StoreTables::Table &table);
    void checkCount(Engine &source, Engine &target, const StoreTables::Table &table, qint64 copied);
    void checkTotals(Engine &source, Engine &target, const StoreTables::Table &table);
    void say(const QString &line) const;

    Progress progress_;
};
