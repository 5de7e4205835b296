#pragma once

#include "EngineRefusal.h"

#include <QRegularExpression>
#include <QVariantMap>

#include <libpq-fe.h>

#include <functional>

class SqlError;

// The one server connection of a PgEngine, shared with the statements prepared on it so
// that a statement that outlives its engine finds the connection closed instead of freed.
// When the link to the server breaks, the session is lost: its connection is let go, every
// statement is refused at once in the clerk's words until the engine connects again, and
// the statements prepared before prepare again on the new connection when they next run.
struct PgSession
{
    ~PgSession() { close(); }
    void close();

    // The result of the query just sent on the connection (PQsendQuery, PQsendQueryPrepared),
    // as PQexec gives it: the last one, or the one that failed. It waits on the connection's
    // socket instead of blocking inside libpq, so that a wait past half a second is told
    // (DatabaseWait: the program shows the wait cursor); another workstation's lock is waited
    // for at most the session's lock_timeout, after which the server refuses the statement.
    PGresult *awaitResult();

    // The open connection; throws SqlError when the session is lost (a Disconnected
    // refusal) or closed.
    PGconn *require() const;
    // The error of a refused call (result null: the connection's); a broken link marks the
    // session lost.
    SqlError refusal(const PGresult *result, EngineRefusal::Action action);
    // Lets the broken connection go and tells onLost, once each time.
    void markLost();
    // A connection made again takes the lost one's place; what the old server session
    // held (its settings, its prepared statements) is gone with it.
    void adopt(PGconn *connection);

    PGconn *conn = nullptr;
    bool lost = false;
    // One more each time the connection is made again.
    quint64 generation = 0;
    std::function<void()> onLost;
    int nextStatement = 0;
    int changes = 0;
    // What param(name) is to answer, and what the server's session settings hold now:
    // the settings follow only when a statement runs, and only where they differ.
    QVariantMap params;
    QVariantMap sentParams;
    // The words of a statement that can read the settings: "param", "current_setting" and
    // the views that call param, directly or through another view. Read from the
    // catalogue when first needed and again after the session made views; empty until then.
    QRegularExpression paramReaders;
};
