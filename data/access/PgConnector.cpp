#include "PgConnector.h"

#include "PgAddress.h"
#include "PgConnectError.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QStringList>

#include <cerrno>

#include <poll.h>

struct PgConnector::Attempt
{
    bool reached = false; // a connection to the server was made (the server may refuse after)
    bool timedOut = false;
    QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever);
};

// libpq's own loop (PQconnectdb) would hide how far it got; this one watches whether a
// server answered, and asks for the server's state codes in the messages (verbose), so
// that a wrong password is told from a missing database in any language of the server.
PGconn *PgConnector::start(const QString &address, const QString &password)
{
    const QByteArray target = address.toUtf8();
    const QByteArray secret = password.toUtf8();
    // Later values win: the password given overrides any in the address.
    const char *keywords[] = {"dbname", password.isEmpty() ? nullptr : "password", nullptr};
    const char *values[] = {target.constData(), secret.constData(), nullptr};
    PGconn *conn = PQconnectStartParams(keywords, values, 1);
    // The server's notices are not the clerk's business: a savepoint released twice, or its
    // farewell when it ends the session ("terminating connection due to administrator
    // command"), which may come while a connection is still being made; the program learns
    // of that as a broken link.
    if (conn)
        PQsetNoticeProcessor(conn, [](void *, const char *) {}, nullptr);
    return conn;
}

PGconn *PgConnector::connect(const QString &address, const QString &password)
{
    PGconn *conn = start(address, password);
    if (!conn)
        throw PgConnectError(PgConnectError::Reason::Refused,
                             QStringLiteral("Недостаточно памяти для подключения к серверу базы данных."));
    PQsetErrorVerbosity(conn, PQERRORS_VERBOSE);
    Attempt attempt;
    if (const int seconds = timeoutSeconds(conn); seconds > 0)
        attempt.deadline = QDeadlineTimer(seconds * 1000LL);
    PostgresPollingStatusType polling = PGRES_POLLING_WRITING;
    note(conn, attempt);
    while (PQstatus(conn) != CONNECTION_BAD && polling != PGRES_POLLING_OK && polling != PGRES_POLLING_FAILED) {
        wait(conn, polling, attempt);
        if (attempt.timedOut)
            break;
        polling = PQconnectPoll(conn);
        note(conn, attempt);
    }
    if (PQstatus(conn) != CONNECTION_OK || attempt.timedOut)
        fail(conn, attempt, address);
    PQsetErrorVerbosity(conn, PQERRORS_DEFAULT);
    return conn;
}

// Every state past "waiting for the connection to be made" means a server answered.
void PgConnector::note(PGconn *conn, Attempt &attempt)
{
    const ConnStatusType status = PQstatus(conn);
    if (status != CONNECTION_STARTED && status != CONNECTION_NEEDED && status != CONNECTION_BAD)
        attempt.reached = true;
}

void PgConnector::wait(PGconn *conn, PostgresPollingStatusType polling, Attempt &attempt)
{
    pollfd socket{PQsocket(conn), short(polling == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
    if (socket.fd < 0)
        return;
    for (;;) {
        const qint64 left = attempt.deadline.remainingTime(); // -1: no time-out
        const int ready = ::poll(&socket, 1, left < 0 ? -1 : int(left));
        if (ready > 0 || (ready < 0 && errno != EINTR))
            return;
        if (ready == 0) {
            attempt.timedOut = true;
            return;
        }
    }
}

void PgConnector::fail(PGconn *conn, const Attempt &attempt, const QString &address)
{
    const QString message = QString::fromUtf8(PQerrorMessage(conn));
    const QString server = where(conn);
    const QString user = QString::fromUtf8(PQuser(conn));
    const QString database = QString::fromUtf8(PQdb(conn));
    const bool needsPassword = PQconnectionNeedsPassword(conn);
    const QByteArray state = sqlState(message);
    const QString reason = attempt.timedOut
                             ? QStringLiteral("Сервер не ответил за %1 с.").arg(timeoutSeconds(conn))
                             : reasonText(message);
    PQfinish(conn);
    using Reason = PgConnectError::Reason;
    if (needsPassword)
        throw PgConnectError(Reason::PasswordNeeded,
                             QStringLiteral("Сервер базы данных %1 требует пароль пользователя «%2».").arg(server, user));
    if (state == "28P01")
        throw PgConnectError(Reason::WrongPassword,
                             QStringLiteral("Неверный пароль: сервер базы данных %1 не принял имя пользователя «%2» "
                                            "и пароль.").arg(server, user));
    if (state == "3D000")
        throw PgConnectError(Reason::NoDatabase,
                             QStringLiteral("На сервере %1 нет базы данных «%2».").arg(server, database));
    if (!attempt.reached || attempt.timedOut)
        throw PgConnectError(Reason::Unreachable,
                             QStringLiteral("Сервер базы данных %1 недоступен.\nПроверьте адрес и порт сервера, "
                                            "сеть и то, что сервер запущен.\n\n%2").arg(server, reason));
    throw PgConnectError(Reason::Refused, QStringLiteral("Сервер базы данных %1 отказал в подключении:\n%2\n%3")
                                              .arg(server, PgAddress::shown(address), reason));
}

// A verbose message carries the state code after the severity and its two spaces, in
// any language of the server: "FATAL:  28P01: …", "ВАЖНО:  28P01: …".
QByteArray PgConnector::sqlState(const QString &message)
{
    static const QRegularExpression code(QStringLiteral(":  ((?=[A-Z]*[0-9])[0-9A-Z]{5}): "));
    const QRegularExpressionMatch match = code.match(message);
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray();
}

// The message as the default verbosity gives it: without the state code and the place
// in the server's source.
QString PgConnector::reasonText(const QString &message)
{
    static const QRegularExpression code(QStringLiteral("(:  )(?=[A-Z]*[0-9])[0-9A-Z]{5}: "));
    QStringList lines;
    for (const QString &line : message.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!line.startsWith(QLatin1String("LOCATION:")))
            lines << QString(line).replace(code, QStringLiteral("\\1"));
    }
    return lines.join(QLatin1Char('\n'));
}

QString PgConnector::where(PGconn *conn)
{
    const QString host = QString::fromUtf8(PQhost(conn));
    const QString port = QString::fromUtf8(PQport(conn));
    return port.isEmpty() ? host : host + QLatin1Char(':') + port;
}

// libpq leaves the time-out of a connection made step by step to the caller.
int PgConnector::timeoutSeconds(PGconn *conn)
{
    int seconds = 0;
    PQconninfoOption *options = PQconninfo(conn);
    for (PQconninfoOption *option = options; option && option->keyword; ++option) {
        if (qstrcmp(option->keyword, "connect_timeout") == 0 && option->val)
            seconds = QByteArray(option->val).toInt();
    }
    PQconninfoFree(options);
    return seconds > 0 ? qMax(seconds, 2) : 0; // as libpq: less than 2 s is 2 s
}
