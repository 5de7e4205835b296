#pragma once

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
};
