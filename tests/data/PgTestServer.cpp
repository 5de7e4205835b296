#include "PgTestServer.h"

#include <QCoreApplication>
#include <QProcess>

PgTestServer::PgTestServer()
    : folder_(QStringLiteral("/tmp/velmar-own-pg-%1").arg(QCoreApplication::applicationPid())),
      previousAddress_(qgetenv("VELMAR_TEST_PG"))
{
    if (run(QStringLiteral("start")))
        qputenv("VELMAR_TEST_PG", address().toUtf8());
}

PgTestServer::~PgTestServer()
{
    run(QStringLiteral("stop"));
    if (previousAddress_.isEmpty())
        qunsetenv("VELMAR_TEST_PG");
    else
        qputenv("VELMAR_TEST_PG", previousAddress_);
}

QString PgTestServer::address(const QString &database, const QString &user) const
{
    return QStringLiteral("postgresql:///%1?host=%2&user=%3").arg(database, folder_, user);
}

bool PgTestServer::restart()
{
    return run(QStringLiteral("restart"));
}

bool PgTestServer::halt()
{
    return run(QStringLiteral("halt"));
}

bool PgTestServer::resume()
{
    return run(QStringLiteral("resume"));
}

bool PgTestServer::run(const QString &action)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral(VELMAR_PG_TEST_SERVER_SCRIPT), {action, folder_});
    const bool done = script.waitForFinished(60000);
    if (done && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0) {
        error_.clear();
        return true;
    }
    error_ = QStringLiteral("pg-test-server.sh %1 %2 failed: %3")
                 .arg(action, folder_, QString::fromLocal8Bit(script.readAll()));
    return false;
}
