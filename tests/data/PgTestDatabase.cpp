#include "PgTestDatabase.h"

#include "DatabaseFactory.h"

#include <QCoreApplication>

#include <libpq-fe.h>

#include <cstdlib>
#include <stdexcept>

namespace {

// One connection to the server's maintenance database for the whole test process: a
// new connection costs the server a process of its own, several times the time of
// copying a store.
PGconn *maintenance = nullptr;

void closeMaintenanceConnection()
{
    PQfinish(maintenance);
    maintenance = nullptr;
}

PGconn *maintenanceConnection(const QString &server)
{
    if (maintenance && PQstatus(maintenance) != CONNECTION_OK)
        closeMaintenanceConnection();
    if (!maintenance) {
        maintenance = PQconnectdb(server.toUtf8().constData());
        PQsetNoticeProcessor(maintenance, [](void *, const char *) {}, nullptr);
        static const bool closedAtExit = std::atexit(closeMaintenanceConnection) == 0;
        Q_UNUSED(closedAtExit);
    }
    return maintenance;
}

// A new store is made by the program's factory once per test process, as a template;
// each fixture's store is a copy of it (a file copy on the server, several times
// faster than making the schema anew). Dropped when the process ends.
QString storeTemplateName;
QString storeTemplateServer;

void dropStoreTemplate()
{
    PGconn *conn = maintenanceConnection(storeTemplateServer);
    PQclear(PQexec(conn, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(storeTemplateName).toUtf8().constData()));
}

} // namespace

PgTestDatabase::PgTestDatabase(Content content) : server_(qEnvironmentVariable("VELMAR_TEST_PG"))
{
    if (server_.isEmpty()) {
        error_ = QStringLiteral("VELMAR_TEST_PG is not set: run this test through ctest, which starts the server");
        return;
    }
    static int made = 0;
    name_ = QStringLiteral("velmar_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
    if (content == Content::Empty) {
        if (runOnServer(QStringLiteral("DROP DATABASE IF EXISTS %1; CREATE DATABASE %1").arg(name_)))
            address_ = addressOf(name_);
        return;
    }
    // The store and its schema version come whole with the copy of its files.
    const QString source = storeTemplate();
    if (!source.isEmpty()
        && runOnServer(QStringLiteral("DROP DATABASE IF EXISTS %1; CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY")
                           .arg(name_, source)))
        address_ = addressOf(name_);
}

PgTestDatabase::~PgTestDatabase()
{
    if (!address_.isEmpty())
        runOnServer(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
}

bool PgTestDatabase::serverChosen()
{
    return qEnvironmentVariable("VELMAR_TEST_ENGINE") == QLatin1String("server");
}

QString PgTestDatabase::newStore(std::unique_ptr<PgTestDatabase> &server, const QString &filePath)
{
    if (!serverChosen()) {
        DatabaseFactory::createEmpty(filePath);
        return filePath;
    }
    server = std::make_unique<PgTestDatabase>(Content::ProgramStore);
    if (server->address().isEmpty())
        throw std::runtime_error(server->error().toStdString());
    return server->address();
}

QString PgTestDatabase::addressOf(const QString &database) const
{
    return QString(server_).replace(QStringLiteral(":///postgres"), QStringLiteral(":///") + database);
}

QString PgTestDatabase::storeTemplate()
{
    if (!storeTemplateName.isEmpty())
        return storeTemplateName;
    const QString name = QStringLiteral("velmar_test_%1_store").arg(QCoreApplication::applicationPid());
    if (!runOnServer(QStringLiteral("DROP DATABASE IF EXISTS %1; CREATE DATABASE %1").arg(name)))
        return {};
    try {
        DatabaseFactory::createOnServer(addressOf(name));
    } catch (const std::exception &) {
        runOnServer(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
        throw;
    }
    storeTemplateName = name;
    storeTemplateServer = server_;
    std::atexit(dropStoreTemplate);
    return name;
}

bool PgTestDatabase::runOnServer(const QString &sql, bool split)
{
    // A test that restarted the server (PgTestServer) broke the kept connection: once more
    // on a new one.
    for (int attempt = 1;; ++attempt) {
        PGconn *conn = maintenanceConnection(server_);
        bool ok = PQstatus(conn) == CONNECTION_OK;
        if (ok) {
            // One statement at a time: CREATE DATABASE runs outside a transaction block only.
            const QStringList statements = split ? sql.split(QLatin1Char(';'), Qt::SkipEmptyParts) : QStringList{sql};
            for (const QString &statement : statements) {
                PGresult *result = PQexec(conn, statement.toUtf8().constData());
                ok = PQresultStatus(result) == PGRES_COMMAND_OK;
                PQclear(result);
                if (!ok)
                    break;
            }
        }
        if (ok)
            return true;
        error_ = QString::fromUtf8(PQerrorMessage(conn));
        if (attempt > 1 || PQstatus(conn) == CONNECTION_OK)
            return false;
    }
}
