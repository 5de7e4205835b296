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
    // A connection started, to be carried on step by step (PQconnectPoll); null when
    // libpq has no memory for it.
    static PGconn *start(const QString &address, const QString &password);
    // The address's connect_timeout, which libpq leaves to a caller that connects step
    // by step; 0 for none.
    static int timeoutSeconds(PGconn *conn);

private:
    struct Attempt;
    static void note(PGconn *conn, Attempt &attempt);
    static void wait(PGconn *conn, PostgresPollingStatusType polling, Attempt &attempt);
    [[noreturn]] static void fail(PGconn *conn, const Attempt &attempt, const QString &address);
    static QByteArray sqlState(const QString &message);
    static QString reasonText(const QString &message);
    static QString where(PGconn *conn);
};
