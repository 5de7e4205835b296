#pragma once

#include <QRegularExpression>
#include <QVariantMap>

#include <libpq-fe.h>

// The one server connection of a PgEngine, shared with the statements prepared on it so
// that a statement that outlives its engine finds the connection closed instead of freed.
struct PgSession
{
    ~PgSession() { close(); }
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
