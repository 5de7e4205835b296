// The schema version of a store on the server: read from its table schemaversion, a
// current store left alone, a newer one refused with the file's message, one older than
// the first server store refused and left as it was, and a store made before version 4
// (its version in the database's setting) brought up by its owner with the workstations'
// rights on the new table.
#include "Connection.h"
#include "DatabaseFactory.h"
#include "Engine.h"
#include "EngineStatement.h"
#include "PgEngine.h"
#include "PgTestDatabase.h"
#include "SchemaUpgrade.h"
#include "SqlError.h"
#include "VelmarTestMain.h"

#include <QtTest>

class TestSchemaUpgradeOnServer : public QObject
{
    Q_OBJECT

private:
    static QString databaseOf(const PgTestDatabase &store)
    {
        return store.address().section(QLatin1Char('/'), 3).section(QLatin1Char('?'), 0, 0);
    }

    static void setVersion(PgTestDatabase &store, int version)
    {
        PgEngine(store.address()).execute(QStringLiteral("UPDATE schemaversion SET version = %1").arg(version));
    }

    // A store as version 3 made it: the same tables without schemaversion, and its version
    // in the database's setting.
    static void makeVersion3(PgTestDatabase &store)
    {
        PgEngine(store.address()).execute(QStringLiteral("DROP TABLE schemaversion"));
        QVERIFY2(store.runOnServer(QStringLiteral("ALTER DATABASE %1 SET velmar.schema_version = '3'").arg(databaseOf(store))),
                 qPrintable(store.error()));
    }

    static QString clerk() { return QStringLiteral("velmar_upgrade_clerk_%1").arg(QCoreApplication::applicationPid()); }

    static QString failureOf(const std::function<void()> &action)
    {
        try {
            action();
        } catch (const std::exception &error) {
            return QString::fromUtf8(error.what());
        }
        return {};
    }

private slots:
    void currentStoreIsLeftAlone()
    {
        PgTestDatabase store(PgTestDatabase::Content::ProgramStore);
        QVERIFY2(!store.address().isEmpty(), qPrintable(store.error()));
        QCOMPARE(SchemaUpgrade::version(store.address()), SchemaUpgrade::currentVersion());
        QCOMPARE(SchemaUpgrade::upgrade(store.address(), QDateTime()), QString());
        QCOMPARE(SchemaUpgrade::upgradeIfOlder(store.address(), QDateTime()), QString());
        Connection connection;
        connection.open(store.address());
        QVERIFY(connection.isOpen());
    }

    void newerStoreIsRefusedAsAFile()
    {
        PgTestDatabase store(PgTestDatabase::Content::ProgramStore);
        const int newerVersion = SchemaUpgrade::currentVersion() + 1;
        setVersion(store, newerVersion);
        const QString newer = SchemaUpgrade::newerFileMessage(newerVersion, SchemaUpgrade::currentVersion());
        QCOMPARE(failureOf([&] { SchemaUpgrade::upgrade(store.address(), QDateTime()); }), newer);
        QCOMPARE(SchemaUpgrade::upgradeIfOlder(store.address(), QDateTime()), QString()); // opening refuses it
        Connection connection;
        QCOMPARE(failureOf([&] { connection.open(store.address()); }), newer);
        QCOMPARE(SchemaUpgrade::version(store.address()), newerVersion);
    }

    // The program made its first server stores at version 3: an older one cannot be
    // brought up, and stays as it was.
    void olderStoreIsRefusedAndLeftAsItWas()
    {
        PgTestDatabase store(PgTestDatabase::Content::ProgramStore);
        QVERIFY2(!store.address().isEmpty(), qPrintable(store.error()));
        setVersion(store, 2);
        const QString failure = failureOf([&] { SchemaUpgrade::upgradeIfOlder(store.address(), QDateTime()); });
        QVERIFY2(failure.startsWith(QStringLiteral("Не удалось обновить базу данных с версии 2 до версии %1: ")
                                        .arg(SchemaUpgrade::currentVersion())),
                 qPrintable(failure));
        QVERIFY2(failure.endsWith(QStringLiteral("База данных не изменена.")), qPrintable(failure));
        QCOMPARE(SchemaUpgrade::version(store.address()), 2);
        Connection connection;
        QVERIFY(failureOf([&] { connection.open(store.address()); }).startsWith(QStringLiteral("База данных старой версии")));
    }

    // A store of version 3, whose workstations' role had its rights: the role cannot open
    // it and is told who upgrades it; the owner's upgrade puts the version into the table,
    // which the role then reads and cannot write, and the old setting goes.
    void storeOfVersion3IsUpgradedByItsOwner()
    {
        PgTestDatabase store(PgTestDatabase::Content::ProgramStore);
        QVERIFY2(!store.address().isEmpty(), qPrintable(store.error()));
        makeVersion3(store);
        QVERIFY2(store.runOnServer(QStringLiteral("DROP ROLE IF EXISTS %1; CREATE ROLE %1 LOGIN").arg(clerk())),
                 qPrintable(store.error()));
        DatabaseFactory::grantProgramRights(store.address(), clerk());
        const QString clerkAddress = QString(store.address()).replace("user=velmar", "user=" + clerk());
        QCOMPARE(SchemaUpgrade::version(clerkAddress), 3);
        const QString refused = failureOf([&] { Connection().open(clerkAddress); });
        QVERIFY2(refused.startsWith(QStringLiteral("База данных старой версии (версия схемы 3)")), qPrintable(refused));
        QVERIFY2(refused.contains(QStringLiteral("velmar-dbtool --upgrade")), qPrintable(refused));

        QCOMPARE(SchemaUpgrade::upgradeIfOlder(store.address(), QDateTime()), QString());

        QCOMPARE(SchemaUpgrade::version(clerkAddress), SchemaUpgrade::currentVersion());
        Connection connection;
        connection.open(clerkAddress);
        const auto version = connection.engine()->prepare(QStringLiteral("SELECT version FROM schemaversion"));
        QVERIFY(version->step());
        QCOMPARE(version->value(0).toInt(), SchemaUpgrade::currentVersion());
        const QString written = failureOf([&] { connection.execute(QStringLiteral("UPDATE schemaversion SET version = 9")); });
        QVERIFY2(written.startsWith(QStringLiteral("Нет прав на это действие в базе данных на сервере: у роли «%1» "
                                                   "нет права на таблицу schemaversion.")
                                        .arg(clerk())),
                 qPrintable(written));
        PgEngine owner(store.address());
        const auto setting = owner.prepare(QStringLiteral("SELECT current_setting('velmar.schema_version', true)"));
        QVERIFY(setting->step());
        QVERIFY2(setting->value(0).toString().isEmpty(), qPrintable(setting->value(0).toString()));
    }

    void cleanupTestCase()
    {
        PgTestDatabase maintenance;
        maintenance.runOnServer(QStringLiteral("DROP ROLE IF EXISTS %1").arg(clerk()));
    }
};

VELMAR_GUILESS_TEST_MAIN(TestSchemaUpgradeOnServer)
#include "tst_SchemaUpgradeOnServer.moc"
