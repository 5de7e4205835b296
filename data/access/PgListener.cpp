/*
 * Holds one connection on which the server delivers change notices, and turns their JSON payloads
 * into ChangeNotice values. conn_ is null whenever the listener is closed: socket() then gives -1
 * and take() an empty list. Nothing here connects again after that, so a new link needs a new
 * listener.
 */
#include "PgListener.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "PgConnector.h"

#include <libpq-fe.h>

#include <exception>

PgListener::PgListener(const QString &address, const QString &password, int ownServerProcess)
    : ownServerProcess_(ownServerProcess)
{
    try {
        conn_ = PgConnector::connect(address, password);
    } catch (const std::exception &) {
        return;
    }
    PGresult *result = PQexec(conn_, "LISTEN velmar_change");
    const bool listening = result && PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
    if (!listening) {
        PQfinish(conn_);
        conn_ = nullptr;
    }
}

PgListener::~PgListener()
{
    if (conn_)
        PQfinish(conn_);
}

int PgListener::socket() const
{
    return conn_ ? PQsocket(conn_) : -1;
}

std::vector<ChangeNotice> PgListener::take()
{
    std::vector<ChangeNotice> notices;
    if (!conn_)
        return notices;
    const bool linked = PQconsumeInput(conn_) == 1;
    // Runs even when the read above failed, so notices that had already arrived are handed out
    // before the connection is closed.
    while (PGnotify *notify = PQnotifies(conn_)) {
        if (notify->be_pid != ownServerProcess_)
            notices.push_back(parse(QByteArray(notify->extra)));
        PQfreemem(notify);
    }
    // The server went away (a restart, the network): the listener is closed; the engine
    // listens again once it has connected again.
    if (!linked) {
        PQfinish(conn_);
        conn_ = nullptr;
    }
    return notices;
}

ChangeNotice PgListener::parse(const QByteArray &payload)
{
    const QJsonObject fields = QJsonDocument::fromJson(payload).object();
    // A key that is missing, null or no JSON number becomes an invalid QVariant; a payload that is
    // no JSON object gives an empty table name as well.
    const auto key = [&](const char *name) {
        const QJsonValue value = fields.value(QLatin1String(name));
        return value.isDouble() ? QVariant(qint64(value.toDouble())) : QVariant();
    };
    return ChangeNotice{fields.value(QLatin1String("table")).toString(), key("id"), key("article"), key("card")};
}
