#include "PgTestDatabase.h"

#include <QCoreApplication>

#include <libpq-fe.h>

PgTestDatabase::PgTestDatabase() : server_(qEnvironmentVariable("VELMAR_TEST_PG"))
{
    if (server_.isEmpty()) {
        error_ = QStringLiteral("VELMAR_TEST_PG is not set: run this test through ctest, which starts the server");
        return;
    }
    static int made = 0;
    name_ = QStringLiteral("velmar_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
    if (!runOnServer(QStringLiteral("DROP DATABASE IF EXISTS %1; CREATE DATABASE %1").arg(name_)))
        return;
    address_ = QString(server_).replace(QStringLiteral(":///postgres"), QStringLiteral(":///") + name_);
}

PgTestDatabase::~PgTestDatabase()
{
    if (!address_.isEmpty())
        runOnServer(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
}

bool PgTestDatabase::runOnServer(const QString &sql)
{
    PGconn *conn = PQconnectdb(server_.toUtf8().constData());
    bool ok = PQstatus(conn) == CONNECTION_OK;
    if (ok) {
        PQsetNoticeProcessor(conn, [](void *, const char *) {}, nullptr);
        // One statement at a time: CREATE DATABASE runs outside a transaction block only.
        for (const QString &statement : sql.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            PGresult *result = PQexec(conn, statement.toUtf8().constData());
            ok = PQresultStatus(result) == PGRES_COMMAND_OK;
            PQclear(result);
            if (!ok)
                break;
        }
    }
    if (!ok)
        error_ = QString::fromUtf8(PQerrorMessage(conn));
    PQfinish(conn);
    return ok;
}
