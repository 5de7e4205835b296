// The schema version of a store on the server: read from the database's setting, a
// current store left alone, a newer or an older one refused with the file's messages
// and left as it was.
#include "Connection.h"
#include "PgTestDatabase.h"
#include "SchemaUpgrade.h"
#include "SqlError.h"
#include "VelmarTestMain.h"

#include <QtTest>

class TestSchemaUpgradeOnServer : public QObject
{
    Q_OBJECT

private:
    static bool setVersion(PgTestDatabase &store, int version)
    {
        const QString name = store.address().section(QLatin1Char('/'), 3).section(QLatin1Char('?'), 0, 0);
        return store.runOnServer(QStringLiteral("ALTER DATABASE %1 SET velmar.schema_version = '%2'").arg(name).arg(version));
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
        QVERIFY2(setVersion(store, 4), qPrintable(store.error()));
        const QString newer = SchemaUpgrade::newerFileMessage(4, SchemaUpgrade::currentVersion());
        QCOMPARE(failureOf([&] { SchemaUpgrade::upgrade(store.address(), QDateTime()); }), newer);
        QCOMPARE(SchemaUpgrade::upgradeIfOlder(store.address(), QDateTime()), QString()); // opening refuses it
        Connection connection;
        QCOMPARE(failureOf([&] { connection.open(store.address()); }), newer);
        QCOMPARE(SchemaUpgrade::version(store.address()), 4);
    }

    // No step leads a server store to version 3, where the program makes them: an older
    // one cannot be brought up, and stays as it was.
    void olderStoreIsRefusedAndLeftAsItWas()
    {
        PgTestDatabase store(PgTestDatabase::Content::ProgramStore);
        QVERIFY2(setVersion(store, 2), qPrintable(store.error()));
        const QString failure = failureOf([&] { SchemaUpgrade::upgradeIfOlder(store.address(), QDateTime()); });
        QVERIFY2(failure.startsWith(QStringLiteral("Не удалось обновить базу данных с версии 2 до версии 3: ")),
                 qPrintable(failure));
        QVERIFY2(failure.endsWith(QStringLiteral("База данных не изменена.")), qPrintable(failure));
        QCOMPARE(SchemaUpgrade::version(store.address()), 2);
        Connection connection;
        QVERIFY(failureOf([&] { connection.open(store.address()); }).startsWith(QStringLiteral("База данных старой версии")));
    }
};

VELMAR_GUILESS_TEST_MAIN(TestSchemaUpgradeOnServer)
#include "tst_SchemaUpgradeOnServer.moc"
