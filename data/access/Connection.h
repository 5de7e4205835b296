#pragma once

#include "ChangeNotice.h"
#include "Engine.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <memory>

struct sqlite3;
class QSocketNotifier;

// The program's connection to its database (DMSprav's ADOConnection1 is one). It runs
// on an engine (Engine): the file engine (SqliteEngine) by default, a PostgreSQL server
// (PgEngine) for an address. Opening never creates a database;
// every connection has the functions that the program's SQL relies on: Year(d) and
// Month(d) on day numbers, a like that ignores letter case for Cyrillic as well as Latin
// text, and param(name), through which the parameterised saved queries read their parameters.
//
// A server's link may break (the server restarted, the network failed): the statement that
// finds it out is refused in the clerk's words, linkLost() follows, every statement is
// refused at once while the link is down, and the connection connects again on its own
// after growing pauses; linkRestored() says when it is back.
class Connection : public QObject
{
    Q_OBJECT

public:
    explicit Connection(QObject *parent = nullptr);
    ~Connection() override;

    // Opens the database file at path, or the server at a "postgresql://" address with
    // the password given (none: libpq looks in ~/.pgpass). Throws SqlError with a
    // Russian reason when the file is missing, is not a database, or lacks the
    // program's tables, or PgConnectError when the server cannot be reached or refuses;
    // stays closed then.
    void open(const QString &path, const QString &password = QString());
    void close();
    bool isOpen() const { return engine_ != nullptr; }
    // The file's path, or the server's address without its password.
    QString path() const { return path_; }

    // The engine for the layer's statements; null while closed.
    Engine *engine() const { return engine_.get(); }
    // The file engine's handle, for the tools that exist for a file only (its backup
    // copies, its recount of kept totals); null while closed or on another engine.
    sqlite3 *handle() const;

    // Runs statements that return no rows; throws SqlError.
    void execute(const QString &sql);

    // Starts the outermost transaction of a save that will write, and ends it (a commit
    // that a broken link cut off: Engine::commit).
    void beginWrite();
    void commit();
    bool inTransaction() const;
    // How the commit of a ticket that a broken link cut off ended; Unknown while the link
    // is down.
    Engine::CommitOutcome commitOutcome(quint64 ticket);

    // True from the broken link's discovery until it is restored.
    bool isLinkDown() const { return linkDown_; }
    // The pause before the first attempt to connect again; it grows by half after each
    // failed attempt, up to the longest: a restarted server is found soon after it is back,
    // one that is away for long is asked every few seconds.
    static constexpr int firstRestorePauseMs = 100;
    static constexpr int longestRestorePauseMs = 5000;
    qint64 lastInsertRowId() const;
    // Rows changed by the last statement.
    int changes() const;

    // The values that param(name) answers while a statement of a dataset runs.
    void setStatementParams(const QVariantMap &params);
    const QVariantMap &statementParams() const;

    // The schema version that this program reads and writes.
    static constexpr int schemaVersion = 4;

signals:
    // Before the database is closed: datasets on this connection close and let go of it.
    void aboutToClose();
    // Saves that other workstations committed on the same database (a server's), as
    // they come, in the order they were committed; never for this connection's own
    // saves, and never on the file.
    void changedElsewhere(const QList<ChangeNotice> &notices);
    // The link to the server broke; the connection is connecting again. Once each time,
    // from the event loop after the statement that found it out.
    void linkLost();
    // Connected again: the session's settings, the statements and the notices of other
    // workstations' saves are as they were.
    void linkRestored();

private:
    Engine &requireEngine() const;
    void listenForChanges();
    void dropChangesNotifier();
    void deliverChanges();
    void linkBroke();
    void tryRestoring();
    void restoreEnded(bool restored);

    std::unique_ptr<Engine> engine_;
    std::unique_ptr<QSocketNotifier> changes_;
    QString path_;
    bool linkDown_ = false;
    QTimer restoreTimer_;
    int restorePause_ = firstRestorePauseMs;
};
