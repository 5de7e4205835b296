// A lost link to the server under a connected program: the server restarted as an
// administrator restarts it (every session ended) or stopped for a while. Every statement is
// refused in Russian while the link is down, the connection connects again by itself (the
// session's password, settings, listener and prepared statements as before), the lists keep
// their rows and are read again with their records, a save refused while the link was down
// goes through once it is back, and a commit that the link cut off is looked up on the server
// before the save runs again: never saved twice. The tests run on a server of their own
// (PgTestServer), which they stop and restart; a relay (PgLinkProxy) cuts a link at a commit.
#include "Connection.h"
#include "Dataset.h"
#include "DataModuleFixture.h"
#include "Field.h"
#include "Parameter.h"
#include "PgLinkProxy.h"
#include "PgTestDatabase.h"
#include "PgTestServer.h"
#include "ReopenAllQueries.h"
#include "SeedStores.h"
#include "SqlError.h"
#include "VelmarTestMain.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <functional>
#include <memory>

namespace {

// The role of the tests' servers that is asked for its password (scripts/pg-test-server.sh).
const QString passwordRole = QStringLiteral("velmar_pw");
const QString rolePassword = QStringLiteral("velmar-pw-test");
// Long enough for a restart on a busy machine; the wait ends as soon as the link is back.
constexpr int restoreWaitMs = 20000;

// The client library and the server speak English ("server closed the connection
// unexpectedly", "FATAL: terminating connection due to administrator command"); the
// program's words for a lost link are Russian only.
bool hasEnglish(const QString &message)
{
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    return message.contains(latin);
}

// The action is refused as a lost link, in the clerk's words; the refusal for a look.
SqlError refusedAsLostLink(const std::function<void()> &action)
{
    try {
        action();
    } catch (const SqlError &error) {
        return error;
    }
    return SqlError(QStringLiteral("не отклонено"));
}

QString databaseOf(const QString &address)
{
    return QUrl(address).path().mid(1);
}

} // namespace

class tst_LostLink : public QObject
{
    Q_OBJECT

    std::unique_ptr<PgTestServer> server_;
    std::unique_ptr<PgTestDatabase> store_;
    std::unique_ptr<Connection> connection_;

    // A question to the store on a connection of its own, behind the program's back.
    QVariant scalar(const QString &sql) const
    {
        Connection other;
        other.open(store_->address());
        Dataset query(&other);
        query.setSql({sql});
        query.open();
        return query.isEmpty() ? QVariant() : query.field(0)->value();
    }

    int salesOf(int article) const
    {
        return scalar(QStringLiteral("SELECT count(*) FROM DProdano WHERE Id_Tovar = %1").arg(article)).toInt();
    }

    // The server restarted, or stopped (until bringBack).
    void breakLink(bool stopped)
    {
        QVERIFY2(stopped ? server_->halt() : server_->restart(), qPrintable(server_->error()));
    }

    void bringBack(bool stopped)
    {
        if (stopped)
            QVERIFY2(server_->resume(), qPrintable(server_->error()));
    }

    static void addBreaks()
    {
        QTest::addColumn<bool>("stopped");
        QTest::newRow("server restarted") << false;
        QTest::newRow("server stopped, started later") << true;
    }

    static void verifyLostLink(const SqlError &error)
    {
        QCOMPARE(error.refusal().kind, EngineRefusal::Kind::Disconnected);
        QVERIFY2(!hasEnglish(error.message()), qPrintable(error.message()));
    }

    std::unique_ptr<Dataset> salesOfArticle(Connection &connection, int article)
    {
        auto sales = std::make_unique<Dataset>(&connection);
        sales->setSql({"Select *", "from qDProdano", "where Id_Tovar=:ID_Tovar"});
        sales->paramByName("ID_Tovar")->setValue(article);
        sales->open();
        return sales;
    }

    // As the sale dialog types it, the key the next free one (NewRecordId).
    void typeSale(Dataset &sales, int article) const
    {
        const int key = scalar("SELECT max(Id) + 1 FROM DProdano").toInt();
        sales.append();
        sales.fieldByName("Id")->setValue(key);
        sales.fieldByName("ID_Tovar")->setValue(article);
        sales.fieldByName("DateZ")->setValue(46011);
        sales.fieldByName("Kol")->setValue(1);
        sales.fieldByName("Cena")->setValue(1250.5);
    }

private slots:
    void initTestCase()
    {
        // The password comes from the program's memory, never from a file of the machine.
        qputenv("PGPASSFILE", "/nonexistent/velmar-test-pgpass");
        qunsetenv("PGPASSWORD");
        server_ = std::make_unique<PgTestServer>();
        QVERIFY2(server_->error().isEmpty(), qPrintable(server_->error()));
        store_ = std::make_unique<PgTestDatabase>(PgTestDatabase::Content::ProgramStore);
        QVERIFY2(!store_->address().isEmpty(), qPrintable(store_->error()));
        Connection seed;
        seed.open(store_->address());
        seed.execute(SeedStores::fiveCards());
    }

    void cleanupTestCase()
    {
        store_.reset();
        server_.reset();
    }

    // The clerk's session, with the password typed at the start.
    void init()
    {
        connection_ = std::make_unique<Connection>();
        QUrl address(store_->address());
        address.setQuery(QStringLiteral("host=%1&user=%2").arg(server_->folder(), passwordRole));
        connection_->open(address.toString(), rolePassword);
    }

    void cleanup() { connection_.reset(); }

    // Nothing runs, yet the program learns at once that the server went (the listener's
    // link breaks), and connects again only once the server is there.
    void idleProgramHearsTheBreakAndConnectsAgain()
    {
        QSignalSpy lost(connection_.get(), &Connection::linkLost);
        QSignalSpy restored(connection_.get(), &Connection::linkRestored);
        breakLink(true);
        QVERIFY(lost.wait(restoreWaitMs));
        QVERIFY(connection_->isLinkDown());
        QTest::qWait(3 * Connection::firstRestorePauseMs);
        QCOMPARE(restored.count(), 0);

        bringBack(true);
        QVERIFY(restored.wait(restoreWaitMs));
        QVERIFY(!connection_->isLinkDown());
        QCOMPARE(lost.count(), 1);
    }

    // Only the listener's session ended (an administrator's pg_terminate_backend): the main
    // session still works, so nothing is lost; the listener connects again and other
    // workstations' saves are heard as before.
    void listenerEndedAloneListensAgain()
    {
        QSignalSpy lost(connection_.get(), &Connection::linkLost);
        QSignalSpy heard(connection_.get(), &Connection::changedElsewhere);
        const QString listener = QStringLiteral("SELECT pid FROM pg_stat_activity "
                                                "WHERE query = 'LISTEN velmar_change' AND usename = 'velmar_pw'");
        const int ended = scalar(listener).toInt();
        QVERIFY(scalar(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(ended)).toBool());
        // A save committed before the program listens again is heard by nobody: the lists
        // learn of it when they are read again.
        QTRY_VERIFY(!scalar(listener).isNull() && scalar(listener).toInt() != ended);
        Connection other;
        other.open(store_->address());
        other.execute("INSERT INTO DProdano (Id_Tovar, DateZ, Kol, Cena) VALUES (6, 46011, 1, 7000)");
        QVERIFY(heard.wait(restoreWaitMs));
        QCOMPARE(lost.count(), 0);
        QVERIFY(!connection_->isLinkDown());
    }

    void listsKeepTheirRowsAndAreReadAgain_data() { addBreaks(); }

    // A list whose reading the broken link refuses keeps its rows and its record; once the
    // link is back it reads again as before: its statement prepared anew, a saved query's
    // parameter (param(name), a setting of the session) sent anew, the session's settings
    // made again, and other workstations' saves heard again.
    void listsKeepTheirRowsAndAreReadAgain()
    {
        QFETCH(bool, stopped);
        Dataset goods(connection_.get());
        goods.setSql({"Select *", "from Tovar", "where Id_Card=:Id_Card", "Order By Id"});
        goods.paramByName("Id_Card")->setValue(3);
        goods.open();
        QVERIFY(goods.locate("Id", 5));
        Dataset markdowns(connection_.get());
        markdowns.setSql({"Select *", "from rAktUcenka"});
        markdowns.addParam("pDate", FieldType::Float)->setValue(45090.0);
        markdowns.open();
        QCOMPARE(markdowns.recordCount(), 1);
        QSignalSpy lost(connection_.get(), &Connection::linkLost);
        QSignalSpy restored(connection_.get(), &Connection::linkRestored);
        QSignalSpy heard(connection_.get(), &Connection::changedElsewhere);

        breakLink(stopped);
        verifyLostLink(refusedAsLostLink([&] { goods.reopen("Id"); }));
        verifyLostLink(refusedAsLostLink([&] { markdowns.reopen(); }));
        QVERIFY(goods.isActive());
        QCOMPARE(goods.recordCount(), 2);
        QCOMPARE(goods.fieldByName("Id")->asInteger(), 5);
        QTRY_COMPARE(lost.count(), 1);

        bringBack(stopped);
        QVERIFY(restored.count() > 0 || restored.wait(restoreWaitMs));
        goods.reopen("Id");
        QCOMPARE(goods.recordCount(), 2);
        QCOMPARE(goods.fieldByName("Id")->asInteger(), 5);
        markdowns.reopen();
        QCOMPARE(markdowns.recordCount(), 1);
        Dataset setting(connection_.get());
        setting.setSql({"Select current_setting('client_min_messages')"});
        setting.open();
        QCOMPARE(setting.field(0)->asString(), QStringLiteral("warning"));

        Connection other;
        other.open(store_->address());
        other.execute("INSERT INTO DProdano (Id_Tovar, DateZ, Kol, Cena) VALUES (6, 46011, 1, 7000)");
        QVERIFY(heard.wait(restoreWaitMs));
        QCOMPARE(lost.count(), 1);
    }

    void saveRefusedWhileDownGoesThroughOnceBack_data() { addBreaks(); }

    // The record typed stays in the dataset while its save is refused, and is saved once,
    // with its kept totals counted once, after the link is back.
    void saveRefusedWhileDownGoesThroughOnceBack()
    {
        QFETCH(bool, stopped);
        const int article = stopped ? 2 : 3;
        const int before = salesOf(article);
        const double soldBefore = scalar(QStringLiteral("SELECT SumPKol FROM TovarSum WHERE Id_Tovar = %1").arg(article)).toDouble();
        std::unique_ptr<Dataset> sales = salesOfArticle(*connection_, article);
        QSignalSpy restored(connection_.get(), &Connection::linkRestored);
        typeSale(*sales, article);

        breakLink(stopped);
        verifyLostLink(refusedAsLostLink([&] { sales->post(); }));
        QCOMPARE(sales->state(), Dataset::State::Insert);
        QCOMPARE(sales->fieldByName("Cena")->asFloat(), 1250.5);

        bringBack(stopped);
        QVERIFY(restored.wait(restoreWaitMs));
        sales->post();
        QCOMPARE(sales->state(), Dataset::State::Browse);
        QCOMPARE(salesOf(article), before + 1);
        QCOMPARE(scalar(QStringLiteral("SELECT SumPKol FROM TovarSum WHERE Id_Tovar = %1").arg(article)).toDouble(),
                 soldBefore + 1);
    }

    void commitCutOffIsLookedUpBeforeSavingAgain_data()
    {
        QTest::addColumn<int>("cut");
        QTest::addColumn<int>("savedBeforeAgain");
        QTest::addColumn<int>("outcome");
        QTest::newRow("after the server committed")
            << int(PgLinkProxy::Cut::AfterCommit) << 1 << int(Engine::CommitOutcome::Committed);
        QTest::newRow("before the commit reached the server")
            << int(PgLinkProxy::Cut::BeforeCommit) << 0 << int(Engine::CommitOutcome::RolledBack);
        QTest::newRow("the server's process left holding the transaction")
            << int(PgLinkProxy::Cut::BeforeCommitServerLeftOpen) << 0 << int(Engine::CommitOutcome::RolledBack);
    }

    // The link breaks while the program commits a sale. The sale's next save asks the
    // server how that commit ended: made, the sale is not written again; not made, it is
    // written once. A server process of the broken link that still holds the transaction
    // (the network failed, not the server) is ended first, so the second save does not wait
    // for its row locks.
    void commitCutOffIsLookedUpBeforeSavingAgain()
    {
        QFETCH(int, cut);
        QFETCH(int, savedBeforeAgain);
        QFETCH(int, outcome);
        const int article = 4;
        const int before = salesOf(article);
        PgLinkProxy relay(server_->folder());
        QVERIFY2(relay.error().isEmpty(), qPrintable(relay.error()));
        Connection till;
        till.open(relay.address(databaseOf(store_->address())));
        QSignalSpy restored(&till, &Connection::linkRestored);
        std::unique_ptr<Dataset> sales = salesOfArticle(till, article);
        typeSale(*sales, article);

        relay.cutAtNextCommit(PgLinkProxy::Cut(cut));
        const SqlError cutOff = refusedAsLostLink([&] { sales->post(); });
        verifyLostLink(cutOff);
        QVERIFY(cutOff.refusal().commitTicket != 0);
        QVERIFY(relay.cutDone());
        QCOMPARE(sales->state(), Dataset::State::Insert);
        QCOMPARE(salesOf(article), before + savedBeforeAgain);

        QVERIFY(restored.wait(restoreWaitMs));
        QCOMPARE(int(till.commitOutcome(cutOff.refusal().commitTicket)), outcome);
        sales->post();
        QCOMPARE(sales->state(), Dataset::State::Browse);
        QCOMPARE(salesOf(article), before + 1);
        const QVariant saved = scalar(QStringLiteral("SELECT max(Id) FROM DProdano WHERE Id_Tovar = %1").arg(article));
        QCOMPARE(sales->fieldByName("Id")->asInteger(), saved.toInt());
        QCOMPARE(scalar("SELECT count(*) FROM pg_stat_activity WHERE state LIKE 'idle in transaction%'").toInt(), 0);
    }

    // "Обновить все" (ReopenAllQueries) with the server stopped keeps every list as it was,
    // without a box for each; once the link is back the lists are read again with their
    // records kept, the details' too.
    void sharedListsKeptAndReadAgainWithTheirRecords()
    {
        qputenv("VELMAR_TEST_ENGINE", "server");
        DataModuleFixture f;
        qunsetenv("VELMAR_TEST_ENGINE");
        QStringList failures;
        const ReopenFailureReporter previous = setReopenFailureReporter([&](const QString &text) { failures << text; });
        ReopenAllQueries();
        TDMSprav &module = *f.module;
        QVERIFY(module.qCardGrid->locate("ID", 1));
        QVERIFY(module.qTovarTek->locate("Id", 2));
        QVERIFY(module.qFiz->locate("id", 2));
        const int cards = module.qCardGrid->recordCount();
        QSignalSpy restored(module.ADOConnection1, &Connection::linkRestored);

        breakLink(true);
        ReopenAllQueries();
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
        for (Dataset *query : module.findChildren<Dataset *>(Qt::FindDirectChildrenOnly))
            QVERIFY2(query->isActive(), qPrintable(query->objectName()));
        QCOMPARE(module.qCardGrid->recordCount(), cards);
        QCOMPARE(module.qFiz->fieldByName("id")->asInteger(), 2);

        bringBack(true);
        QVERIFY(restored.wait(restoreWaitMs));
        Connection other;
        other.open(f.db.path());
        other.execute("INSERT INTO Fiz (id, Name) VALUES (3, 'СЕРГЕЕВ')");
        QVERIFY(RereadQueriesKeepingRecords());
        setReopenFailureReporter(previous);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
        QCOMPARE(module.qFiz->recordCount(), 3);
        QCOMPARE(module.qFiz->fieldByName("id")->asInteger(), 2);
        QCOMPARE(module.qCardGrid->fieldByName("ID")->asInteger(), 1);
        QCOMPARE(module.qTovarTek->fieldByName("Id")->asInteger(), 2);
        for (Dataset *query : module.findChildren<Dataset *>(Qt::FindDirectChildrenOnly))
            QVERIFY2(query->isActive(), qPrintable(query->objectName()));
    }
};

VELMAR_TEST_MAIN(tst_LostLink)
#include "tst_LostLink.moc"
