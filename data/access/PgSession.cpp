#include "PgSession.h"

#include "DatabaseWait.h"

#include <poll.h>

#include <cerrno>
#include <optional>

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
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_COPY_IN || status == PGRES_COPY_OUT || status == PGRES_COPY_BOTH
            || PQstatus(conn) == CONNECTION_BAD)
            break;
    }
    return last;
}
