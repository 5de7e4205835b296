#pragma once

#include "ChangeNotice.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class EngineBulkLoad;
class EngineStatement;

// One open database of one engine (the file engine or a server), as the layer above
// uses it: statements, transactions, the catalogue that write-back needs, and the
// values that param(name) of the saved queries reads. Refusals are thrown as SqlError
// already sorted into EngineRefusal's kinds, so the layer above never sees which engine runs.
class Engine
{
public:
    // A table or a view that a dataset writes back to.
    struct Source
    {
        QString name; // as the database spells it
        bool isView = false;
        QStringList columns;
    };

    Engine();
    virtual ~Engine();
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    // Different for every engine object made while the program runs, so that a statement
    // prepared on a closed database is never taken for one of a database opened later.
    quint64 serial() const { return serial_; }

    // Throws SqlError.
    virtual std::unique_ptr<EngineStatement> prepare(const QString &sql) = 0;
    // Runs statements that return no rows; throws SqlError.
    virtual void execute(const QString &sql) = 0;

    // Starts the outermost transaction of a save, which will write.
    virtual void beginWrite() = 0;
    // Ends it. A commit that a broken link cut off may or may not have been made by the
    // server: it throws a Disconnected refusal with a ticket (commitTicket), and
    // commitOutcome tells how it ended once the link is back.
    virtual void commit();
    virtual bool inTransaction() const = 0;

    enum class CommitOutcome { Unknown, Committed, RolledBack };
    // How the commit of that ticket ended; Unknown while the link is down.
    virtual CommitOutcome commitOutcome(quint64 ticket);

    // The link to a server broke (the server restarted, the network failed): every
    // statement is refused at once until restoreLink has connected again. Never on the file.
    virtual bool linkLost() const { return false; }
    // Who hears that the link broke, once each time; set by the connection.
    void setLinkLostHandler(std::function<void()> handler) { linkLostHandler_ = std::move(handler); }
    // Connects again without holding the program up; done(true), from the event loop, once
    // the session is as it was (its settings, the listener of other workstations' saves;
    // the statements prepare again when they next run), done(false) to try again later.
    virtual void restoreLink(std::function<void(bool restored)> done);
    // The key the last insert of a table gave; rows changed by the last statement.
    virtual qint64 lastInsertRowId() const = 0;
    virtual int changes() const = 0;

    // The table or view of that name, found without regard to case.
    virtual std::optional<Source> source(const QString &name) = 0;
    // The column that finds a row of a table without a key column.
    virtual QString rowIdColumn() const = 0;
    // A condition true when column holds marker's value, nulls alike.
    virtual QString sameValue(const QString &column, const QString &marker) const = 0;
    // What a read inside a save's transaction appends to lock the rows it reads until the
    // save ends; empty where the transaction itself holds the database (the file).
    virtual QString rowLock() const { return {}; }

    // Throws SqlError, worded for the clerk, when a database of version found is not of
    // the version this program reads and writes.
    static void checkSchemaVersion(int found, int expected);

    // Rows into table (its columns as given) as fast as the engine takes them, for copying
    // a whole store inside the caller's transaction; the table's row triggers stay off
    // until the load's finish(). Throws SqlError.
    virtual std::unique_ptr<EngineBulkLoad> bulkLoad(const QString &table, const QStringList &columns) = 0;

    // Saves that other workstations commit on the same database: starts listening for
    // them and gives the socket that becomes readable when one comes; -1 where no other
    // workstation can save (the file), or when the server cannot be listened to.
    virtual int listenForChanges() { return -1; }
    // The saves of other workstations that came since the last call.
    virtual std::vector<ChangeNotice> takeChanges() { return {}; }
    // False once the listener's link broke (or it never connected): listenForChanges
    // connects a new one, whose socket may have the old one's number.
    virtual bool listening() const { return false; }

    // What param(name) answers while the next statements run.
    virtual void setStatementParams(const QVariantMap &params) = 0;
    virtual const QVariantMap &statementParams() const = 0;

protected:
    void reportLinkLost();

private:
    quint64 serial_;
    std::function<void()> linkLostHandler_;
};
