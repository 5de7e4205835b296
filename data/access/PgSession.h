#pragma once

#include <QRegularExpression>
#include <QVariantMap>

#include <libpq-fe.h>

// The one server connection of a PgEngine, shared with the statements prepared on it so
// that a statement that outlives its engine finds the connection closed instead of freed.
struct PgSession
{
    ~PgSession() { close(); }

    // The result of the query just sent on the connection (PQsendQuery, PQsendQueryPrepared),
    // as PQexec gives it: the last one, or the one that failed. It waits on the connection's
    // socket instead of blocking inside libpq, so that a wait past half a second is told
    // (DatabaseWait: the program shows the wait cursor); another workstation's lock is waited
    // for at most the session's lock_timeout, after which the server refuses the statement.
    PGresult *awaitResult();

    void close()
    {
        if (conn)
            PQfinish(conn);
        conn = nullptr;
    }

    PGconn *conn = nullptr;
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
