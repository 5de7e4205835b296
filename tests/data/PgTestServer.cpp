/*
 * Runs the server script once per action, each time with the same folder, and turns its result
 * into true or false, keeping the script's output as the error. The constructor names the new
 * server in VELMAR_TEST_PG only when the start succeeded; the destructor stops the server and puts
 * the earlier value back, or unsets the variable if it had none.
 */
#include "PgTestServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

const QString folderPrefix = QStringLiteral("velmar-own-pg-");

// A test program that was killed, or stopped by an error its test could not catch, left
// its server running: a folder whose process is gone is stopped and removed.
void stopServersLeftBehind(const QString &script)
{
    const QFileInfoList folders = QDir(QStringLiteral("/tmp")).entryInfoList({folderPrefix + QLatin1Char('*')}, QDir::Dirs);
    for (const QFileInfo &folder : folders) {
        const QString owner = folder.fileName().mid(folderPrefix.size());
        // The folder's name carries its owner's process id: velmar-own-pg-4321 is stopped only
        // when /proc/4321 is gone, so the servers of test programs still running are left alone.
        if (!QFileInfo::exists(QStringLiteral("/proc/") + owner))
            QProcess::execute(script, {QStringLiteral("stop"), folder.absoluteFilePath()});
    }
}

} // namespace

PgTestServer::PgTestServer()
    : folder_(QStringLiteral("/tmp/") + folderPrefix + QString::number(QCoreApplication::applicationPid())),
      previousAddress_(qgetenv("VELMAR_TEST_PG"))
{
    stopServersLeftBehind(QStringLiteral(VELMAR_PG_TEST_SERVER_SCRIPT));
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
    // Three ways to fail: not finished within 60 seconds (or never started), crashed, or a
    // non-zero exit code.
    if (done && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0) {
        error_.clear();
        return true;
    }
    error_ = QStringLiteral("pg-test-server.sh %1 %2 failed: %3")
                 .arg(action, folder_, QString::fromLocal8Bit(script.readAll()));
    return false;
}
