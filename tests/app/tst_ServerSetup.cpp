// The server's setup of docs/postgresql.md walked as it is written there, on a cluster of
// the test's own made as Debian makes one (scripts/pg-debian-like-cluster.sh: peer on the
// socket, scram-sha-256 on TCP, TLS with a self-signed certificate). The documentation's
// blocks are read from the page itself and run by whom they name: the administrator's
// through the cluster's superuser, the owner's and the clerk's with their own ~/.pgpass,
// as roles that are no superusers and may make no database. The shop's network stands on
// a second loopback address (127.0.0.2), which the cluster's own lines for localhost do
// not let in, so the documented listen_addresses and pg_hba.conf lines are what opens it.
#include "PgEngine.h"
#include "SchemaUpgrade.h"
#include "ServerBackup.h"
#include "ServerChoice.h"
#include "VelmarTestMain.h"

#include "Connection.h"
#include "EngineStatement.h"
#include "MessageDetails.h"
#include "SqlError.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString clusterScript = QStringLiteral(VELMAR_CLUSTER_SCRIPT);
const QString owner = QStringLiteral("velmar_owner");
const QString clerk = QStringLiteral("clerk");

struct Ran
{
    int code = -1;
    QString output; // standard output and errors together
};

Ran run(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
        const QString &folder = QString(), const QByteArray &input = QByteArray())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return {-1, QStringLiteral("%1 did not end within a minute").arg(program)};
    }
    const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return {code, QString::fromUtf8(process.readAll())};
}

// A port that nothing listens on now: the one the system gives a socket bound to port 0.
int freePort()
{
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (probe >= 0 && bind(probe, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && getsockname(probe, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (probe >= 0)
        close(probe);
    return port;
}

// The commands of a text, each on one line: the program's text sets them off by four
// spaces, the documentation's blocks hold them alone; a line ending with a backslash goes
// on in the next, as in a shell.
QStringList commandsOf(const QString &text)
{
    static const QRegularExpression command(QStringLiteral("^(    )?(sudo |pg_restore |velmar-dbtool )"));
    QString joined = text;
    joined.replace(QRegularExpression(QStringLiteral(" \\\\\n +")), QStringLiteral(" "));
    QStringList commands;
    for (const QString &line : joined.split(QLatin1Char('\n'))) {
        if (command.match(line).hasMatch())
            commands << line.trimmed();
    }
    return commands;
}

// The block of docs/postgresql.md whose opening fence names tag after its language
// ("```sh owner restore" → "owner restore"), as written.
QString documentedAsWritten(const QString &tag)
{
    QFile page(QStringLiteral(VELMAR_POSTGRESQL_DOC));
    if (!page.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression fence(QStringLiteral("^```\\w+ (.+)$"));
    QStringList block;
    bool inside = false;
    for (const QString &line : QString::fromUtf8(page.readAll()).split(QLatin1Char('\n'))) {
        if (inside) {
            if (line.startsWith(QLatin1String("```")))
                return block.join(QLatin1Char('\n')) + QLatin1Char('\n');
            block << line;
        } else if (const QRegularExpressionMatch m = fence.match(line); m.hasMatch() && m.captured(1) == tag) {
            inside = true;
        }
    }
    return {};
}

} // namespace

class tst_ServerSetup : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir work_; // Velmar.db, the archives, the owner's and the clerk's home folders
    QString cluster_;
    int port_ = 0;
    bool started_ = false;

    QString home(const QString &role) const { return work_.filePath(QStringLiteral("home-") + role); }

    // The shop's addresses of the documentation on this test's server.
    QString documented(const QString &tag) const
    {
        QString text = documentedAsWritten(tag);
        text.replace(QStringLiteral("192.168.1.5:5432"), QStringLiteral("127.0.0.2:%1").arg(port_));
        text.replace(QStringLiteral("192.168.1.0/24"), QStringLiteral("127.0.0.2/32"));
        text.replace(QStringLiteral("192.168.1.5"), QStringLiteral("127.0.0.2"));
        return text;
    }

    // What a role's commands run with: its own home (and ~/.pgpass), velmar-dbtool on the
    // path, nothing of the environment that would say where or as whom to connect.
    QProcessEnvironment environmentOf(const QString &role) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"PGPASSFILE", "PGPASSWORD", "PGHOST", "PGPORT", "PGUSER", "PGDATABASE", "PGSERVICE"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("HOME"), home(role));
        environment.insert(QStringLiteral("PATH"),
                           QStringLiteral(VELMAR_TOOLS_DIR ":") + environment.value(QStringLiteral("PATH")));
        return environment;
    }

    // A shell text run by the role (set -e: the first failing command ends it).
    Ran runAs(const QString &role, const QString &commands) const
    {
        return run(QStringLiteral("/bin/sh"), {QStringLiteral("-ec"), commands}, environmentOf(role), work_.path());
    }

    Ran runAsAdministrator(const QStringList &command, const QByteArray &input = QByteArray()) const
    {
        return run(clusterScript, QStringList{QStringLiteral("admin"), cluster_} + command,
                   QProcessEnvironment::systemEnvironment(), QString(), input);
    }

    Ran administratorSql(const QString &sql) const
    {
        return runAsAdministrator({QStringLiteral("psql"), QStringLiteral("-q"), QStringLiteral("-v"),
                                   QStringLiteral("ON_ERROR_STOP=1")},
                                  sql.toUtf8());
    }

    // The address a workstation's start dialog makes for the database.
    QString workstationAddress(const QString &database) const
    {
        ServerChoice choice;
        choice.host = QStringLiteral("127.0.0.2");
        choice.port = QString::number(port_);
        choice.database = database;
        choice.user = clerk;
        return choice.address();
    }

    QString ownerAddress(const QString &database) const
    {
        return QStringLiteral("postgresql://%1@127.0.0.2:%2/%3").arg(owner).arg(port_).arg(database);
    }

    // A connection of the program in the role's place (its ~/.pgpass read by libpq).
    std::unique_ptr<Connection> connectAs(const QString &role, const QString &database) const
    {
        qputenv("HOME", QFile::encodeName(home(role)));
        auto connection = std::make_unique<Connection>();
        connection->open(role == clerk ? workstationAddress(database) : ownerAddress(database));
        return connection;
    }

    static QString value(Connection &connection, const QString &sql)
    {
        const auto statement = connection.engine()->prepare(sql);
        return statement->step() ? statement->value(0).toString() : QString();
    }

    static QString failureOf(const std::function<void()> &action)
    {
        try {
            action();
        } catch (const std::exception &error) {
            return QString::fromUtf8(error.what());
        }
        return {};
    }

    void writeFile(const QString &path, const QString &text) const
    {
        QFile file(path);
        QVERIFY2(file.open(QIODevice::Append), qPrintable(path));
        file.write(text.toUtf8());
    }

    // The role's home with the password file that the documentation gives whoever it names.
    void makeHome(const QString &role, const QString &who)
    {
        QVERIFY(QDir().mkpath(home(role)));
        const QString passwords = documented(who + QStringLiteral(" ~/.pgpass"));
        QVERIFY2(!passwords.isEmpty(), qPrintable(role));
        writeFile(QDir(home(role)).filePath(QStringLiteral(".pgpass")), passwords);
    }

private slots:
    // Steps 1 to 5 of the documentation: the server, the roles and the database, the
    // owner's password file, the store copied and the clerk's rights, a workstation's
    // password file.
    void initTestCase()
    {
        QVERIFY(work_.isValid());
        port_ = freePort();
        QVERIFY(port_ > 0);
        cluster_ = QDir::temp().filePath(QStringLiteral("velmar-setup-%1").arg(QCoreApplication::applicationPid()));
        const Ran start = run(clusterScript, {QStringLiteral("start"), cluster_, QString::number(port_)},
                              QProcessEnvironment::systemEnvironment());
        started_ = start.code == 0;
        QVERIFY2(started_, qPrintable(start.output));

        const QString settings = documented(QStringLiteral("postgresql.conf"));
        const QString access = documented(QStringLiteral("pg_hba.conf"));
        QVERIFY(settings.contains(QStringLiteral("127.0.0.2")) && access.contains(QStringLiteral("127.0.0.2/32")));
        writeFile(QDir(cluster_).filePath(QStringLiteral("data/postgresql.conf")), settings);
        writeFile(QDir(cluster_).filePath(QStringLiteral("data/pg_hba.conf")), access);
        const Ran restart = run(clusterScript, {QStringLiteral("restart"), cluster_}, QProcessEnvironment::systemEnvironment());
        QVERIFY2(restart.code == 0, qPrintable(restart.output));

        const Ran roles = administratorSql(documented(QStringLiteral("postgres")));
        QVERIFY2(roles.code == 0, qPrintable(roles.output));
        makeHome(owner, QStringLiteral("owner"));
        makeHome(clerk, QStringLiteral("clerk"));
        QVERIFY(QFile::setPermissions(QDir(home(clerk)).filePath(QStringLiteral(".pgpass")),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner));

        // The shop's file: a few of every kind of row, every link among them.
        const Ran demo = runAs(owner, QStringLiteral("velmar-dbtool --demo small --seed 1 --until 2026-12-01 --persons 30 "
                                                     "--cards 60 --articles 200 --movements 300 Velmar.db"));
        QVERIFY2(demo.code == 0, qPrintable(demo.output));
        const Ran store = runAs(owner, documented(QStringLiteral("owner")));
        QVERIFY2(store.code == 0, qPrintable(store.output));
    }

    // The store copied by a role that is no superuser opens on a workstation over TLS,
    // with the program's schema version and planner settings, and the clerk may sell.
    void copiedStoreOpensOnAWorkstation()
    {
        const auto connection = connectAs(clerk, QStringLiteral("velmar"));
        QCOMPARE(value(*connection, QStringLiteral("SELECT rolsuper OR rolcreatedb OR rolcreaterole FROM pg_roles "
                                                   "WHERE rolname = 'velmar_owner'")),
                 QStringLiteral("0"));
        QCOMPARE(value(*connection, QStringLiteral("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()")),
                 QStringLiteral("1"));
        QCOMPARE(value(*connection, QStringLiteral("SELECT version FROM SchemaVersion")).toInt(), Connection::schemaVersion);
        QCOMPARE(value(*connection, QStringLiteral("SHOW random_page_cost")), QStringLiteral("1.1"));
        QCOMPARE(value(*connection, QStringLiteral("SHOW work_mem")), QStringLiteral("64MB"));
        connection->execute(QStringLiteral("INSERT INTO Fiz (Name) VALUES ('Новикова')"));
        QCOMPARE(value(*connection, QStringLiteral("SELECT count(*) FROM FizSum f JOIN Fiz p ON p.Id = f.Id_Fiz "
                                                   "WHERE p.Name = 'Новикова'")),
                 QStringLiteral("1"));
    }

    // What "Восстановить из резервной копии..." shows is what the documentation says, for
    // the documentation's own server and roles.
    void documentedRestoreIsTheProgramsText()
    {
        ServerChoice shop;
        shop.host = QStringLiteral("192.168.1.5");
        shop.port = QStringLiteral("5432");
        shop.database = QStringLiteral("velmar");
        shop.user = clerk;
        const QString text = ServerBackup::restoreByAdministrator(shop.address(), owner, clerk);
        const QString documentedCommands =
            documentedAsWritten(QStringLiteral("administrator restore")) + documentedAsWritten(QStringLiteral("owner restore"));
        QCOMPARE(commandsOf(text), commandsOf(documentedCommands));
        QCOMPARE(commandsOf(text).size(), 3);
        QVERIFY2(!text.contains(QStringLiteral("ALTER DATABASE")), qPrintable(text));
    }

    // The clerk's archive, made as the program makes it, restored by the commands the
    // program shows, each run by whom it names: the new database holds the same store at
    // the same schema version, and the workstations work on it as before.
    void archiveRestoresIntoNewDatabase()
    {
        const QString archive = work_.filePath(QStringLiteral("velmar.dump"));
        QString shownOwner, shownClerk;
        {
            const auto connection = connectAs(clerk, QStringLiteral("velmar"));
            auto &server = dynamic_cast<PgEngine &>(*connection->engine());
            shownOwner = server.databaseOwner();
            shownClerk = server.user();
        }
        QCOMPARE(shownOwner, owner);
        QCOMPARE(shownClerk, clerk);
        qputenv("HOME", QFile::encodeName(home(clerk))); // pg_dump reads the clerk's ~/.pgpass
        const QString fail = failureOf(
            [&] { ServerBackup::make(ServerBackup::findDump(), workstationAddress(QStringLiteral("velmar")), QString(), archive, {}); });
        QVERIFY2(fail.isEmpty(), qPrintable(fail));

        const QStringList commands =
            commandsOf(ServerBackup::restoreByAdministrator(workstationAddress(QStringLiteral("velmar")), shownOwner, shownClerk));
        QCOMPARE(commands.size(), 3);
        const QString administrator = QStringLiteral("sudo -u postgres ");
        QVERIFY2(commands[0].startsWith(administrator), qPrintable(commands[0]));
        const Ran made = runAsAdministrator({QStringLiteral("sh"), QStringLiteral("-ec"), commands[0].mid(administrator.size())});
        QVERIFY2(made.code == 0, qPrintable(made.output));
        const Ran restored = runAs(owner, commands.mid(1).join(QLatin1Char('\n')).replace(QStringLiteral("АРХИВ.dump"), archive));
        QVERIFY2(restored.code == 0, qPrintable(restored.output));

        QCOMPARE(SchemaUpgrade::version(workstationAddress(QStringLiteral("velmar_restored"))), Connection::schemaVersion);
        const auto before = connectAs(clerk, QStringLiteral("velmar"));
        const auto after = connectAs(clerk, QStringLiteral("velmar_restored"));
        for (const char *table : {"Fiz", "Card", "Tovar", "DProdano", "DVozvrat", "DUcenka", "TovarSum", "FizSum"}) {
            const QString count = QStringLiteral("SELECT count(*) FROM ") + QString::fromLatin1(table);
            QCOMPARE(value(*after, count), value(*before, count));
        }
        QCOMPARE(value(*after, QStringLiteral("SHOW work_mem")), QStringLiteral("64MB"));
        after->execute(QStringLiteral("INSERT INTO Fiz (Name) VALUES ('Орлова')"));
        const QString written = failureOf([&] { after->execute(QStringLiteral("UPDATE SchemaVersion SET version = 9")); });
        QVERIFY2(written.contains(QStringLiteral("у роли «clerk» нет права на таблицу schemaversion")), qPrintable(written));
    }

    // A store that version 3 made (its version in the database's setting, which a
    // superuser set) is refused on the workstations with who upgrades it; the owner's
    // documented upgrade, with no right beyond the schema's, brings it up.
    void storeOfVersion3IsUpgradedByItsOwner()
    {
        const Ran made = administratorSql(QStringLiteral(
            "CREATE DATABASE velmar_old OWNER velmar_owner ENCODING 'UTF8' LOCALE 'C.UTF-8' TEMPLATE template0;"
            "ALTER DATABASE velmar_old SET velmar.schema_version = '3';"));
        QVERIFY2(made.code == 0, qPrintable(made.output));
        const Ran copied = runAs(owner, documented(QStringLiteral("owner")).replace(QStringLiteral("/velmar'"),
                                                                                     QStringLiteral("/velmar_old'")));
        QVERIFY2(copied.code == 0, qPrintable(copied.output));
        connectAs(owner, QStringLiteral("velmar_old"))->execute(QStringLiteral("DROP TABLE schemaversion"));
        const QString refused = failureOf([&] { connectAs(clerk, QStringLiteral("velmar_old")); });
        QVERIFY2(refused.startsWith(QStringLiteral("База данных старой версии (версия схемы 3)")), qPrintable(refused));
        QVERIFY2(refused.contains(QStringLiteral("velmar-dbtool --upgrade")), qPrintable(refused));

        const Ran upgraded = runAs(owner, documented(QStringLiteral("owner upgrade"))
                                              .replace(QStringLiteral("/velmar'"), QStringLiteral("/velmar_old'")));
        QVERIFY2(upgraded.code == 0, qPrintable(upgraded.output));
        QVERIFY2(upgraded.output.contains(QStringLiteral("с версии 3 до версии %1").arg(Connection::schemaVersion)),
                 qPrintable(upgraded.output));

        const auto connection = connectAs(clerk, QStringLiteral("velmar_old"));
        QCOMPARE(value(*connection, QStringLiteral("SELECT version FROM SchemaVersion")).toInt(), Connection::schemaVersion);
        const QString written = failureOf([&] { connection->execute(QStringLiteral("DELETE FROM SchemaVersion")); });
        QVERIFY2(written.contains(QStringLiteral("нет права на таблицу schemaversion")), qPrintable(written));
    }

    // The owner sent to a database that the administrator made without it as the owner
    // learns what is missing and who makes it right; nothing blames the workstations.
    void ownerOutsideItsDatabaseIsToldWhoMakesIt()
    {
        const Ran made = administratorSql(QStringLiteral("CREATE DATABASE velmar_foreign ENCODING 'UTF8' "
                                                         "LOCALE 'C.UTF-8' TEMPLATE template0;"));
        QVERIFY2(made.code == 0, qPrintable(made.output));
        const Ran refused = runAs(owner, QStringLiteral("velmar-dbtool --copy Velmar.db '%1'")
                                             .arg(ownerAddress(QStringLiteral("velmar_foreign"))));
        QCOMPARE(refused.code, 1);
        QVERIFY2(refused.output.contains(QStringLiteral("у роли «velmar_owner» нет права на схему public")),
                 qPrintable(refused.output));
        QVERIFY2(refused.output.contains(QStringLiteral("createdb -O")), qPrintable(refused.output));
        QVERIFY2(!refused.output.contains(QStringLiteral("рабочих мест")), qPrintable(refused.output));
    }

    // A right of the clerk that went missing (a grant forgotten) is named with the command
    // that gives it, and that command, run by the owner, gives it.
    void forgottenGrantIsNamedWithItsCommand()
    {
        connectAs(owner, QStringLiteral("velmar"))->execute(QStringLiteral("REVOKE SELECT ON fiz FROM clerk"));
        const auto connection = connectAs(clerk, QStringLiteral("velmar"));
        const QString refused = failureOf([&] { value(*connection, QStringLiteral("SELECT count(*) FROM Fiz")); });
        QCOMPARE(MessageDetails::text(refused),
                 QStringLiteral("Нет прав на это действие в базе данных на сервере: у роли «clerk» нет права "
                                "на таблицу fiz. Права рабочих мест на строки таблиц даёт владелец схемы "
                                "базы данных: velmar-dbtool --grant-to clerk."));
        QCOMPARE(MessageDetails::details(refused), QStringLiteral("permission denied for table fiz"));
        const Ran granted =
            runAs(owner, QStringLiteral("velmar-dbtool --grant-to clerk '%1'").arg(ownerAddress(QStringLiteral("velmar"))));
        QVERIFY2(granted.code == 0, qPrintable(granted.output));
        QVERIFY(value(*connection, QStringLiteral("SELECT count(*) FROM Fiz")).toInt() > 0);
    }

    void cleanupTestCase()
    {
        if (started_)
            run(clusterScript, {QStringLiteral("stop"), cluster_}, QProcessEnvironment::systemEnvironment());
    }
};

VELMAR_GUILESS_TEST_MAIN(tst_ServerSetup)
#include "tst_ServerSetup.moc"
