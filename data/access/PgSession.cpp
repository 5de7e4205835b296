/*
 * Keeps one libpq connection that is open, closed (conn null) or lost (conn null and lost set).
 * adopt() takes ownership of a new connection, close() and markLost() free it, and require()
 * returns it or throws. An error that shows a broken link moves the session to lost through
 * refusal().
 */
#include "PgSession.h"

#include "DatabaseWait.h"
#include "PgRefusal.h"
#include "SqlError.h"

#include <poll.h>

#include <cerrno>
#include <optional>

void PgSession::close()
{
    if (conn)
        PQfinish(conn);
    conn = nullptr;
    lost = false;
}

PGconn *PgSession::require() const
{
    if (lost) {
        EngineRefusal::Refusal refusal;
        refusal.kind = EngineRefusal::Kind::Disconnected;
        throw SqlError(refusal, EngineRefusal::Action::Read);
    }
    if (!conn)
        throw SqlError(QStringLiteral("Нет соединения с базой данных."));
    return conn;
}

SqlError PgSession::refusal(const PGresult *result, EngineRefusal::Action action)
{
    // Built before markLost(), which frees the connection the error is read from.
    SqlError error = PgRefusal::error(conn, result, action);
    if (error.refusal().kind == EngineRefusal::Kind::Disconnected && conn)
        markLost();
    return error;
}

void PgSession::markLost()
{
    if (lost)
        return;
    if (conn)
        PQfinish(conn);
    conn = nullptr;
    // Set before onLost runs, so the callback sees the lost state and a repeated call does
    // nothing.
    lost = true;
    sentParams.clear();
    if (onLost)
        onLost();
}

void PgSession::adopt(PGconn *connection)
{
    if (conn)
        PQfinish(conn);
    conn = connection;
    lost = false;
    ++generation;
    changes = 0;
    sentParams.clear();
    paramReaders = QRegularExpression();
}

// The query must already have been sent. Of several results only the last is kept, for the caller
// to PQclear; null when there is none.
PGresult *PgSession::awaitResult()
{
    std::optional<DatabaseWait> wait;
    PGresult *last = nullptr;
    for (;;) {
        while (PQisBusy(conn) && PQsocket(conn) >= 0) {
            if (!wait)
                wait.emplace();
            pollfd socket{PQsocket(conn), POLLIN, 0};
            const int untilNotice = wait->msUntilNotice();
            const int ready = poll(&socket, 1, untilNotice > 0 ? untilNotice : -1);
            wait->goingOn();
            // A broken link: PQgetResult below gives its error.
            if ((ready < 0 && errno != EINTR) || (ready > 0 && !PQconsumeInput(conn)))
                break;
        }
        PGresult *result = PQgetResult(conn);
        if (!result)
            break;
        PQclear(last);
        last = result;
        // In a COPY state PQgetResult would keep returning the same status, so the loop has to end
        // here.
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_COPY_IN || status == PGRES_COPY_OUT || status == PGRES_COPY_BOTH
            || PQstatus(conn) == CONNECTION_BAD)
            break;
    }
    return last;
}
