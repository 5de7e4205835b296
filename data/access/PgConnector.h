#pragma once

#include <QString>

#include <libpq-fe.h>

// Opens a connection to a server for PgEngine and, when it fails, tells why: no server
// at the address, a password wanted, a wrong password, no such database, or another
// refusal (PgConnectError). The address is a libpq URI without a password; the password,
// when there is one, goes beside it as a value of its own, so that nothing typed into it
// can change the address. Without one libpq reads ~/.pgpass (or the service file) itself.
class PgConnector
{
public:
    // The open connection; throws PgConnectError.
    static PGconn *connect(const QString &address, const QString &password);

private:
    struct Attempt;
    static void note(PGconn *conn, Attempt &attempt);
    static void wait(PGconn *conn, PostgresPollingStatusType polling, Attempt &attempt);
    [[noreturn]] static void fail(PGconn *conn, const Attempt &attempt, const QString &address);
    static QByteArray sqlState(const QString &message);
    static QString reasonText(const QString &message);
    static QString where(PGconn *conn);
    static int timeoutSeconds(PGconn *conn);
};
