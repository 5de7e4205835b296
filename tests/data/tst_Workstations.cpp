// Several workstations on one store on a server: sales of one article saved at once all
// counted, a record edited on two workstations refused on the second save, a save that
// met another in a deadlock run again.
#include "ChangeNotice.h"
#include "Connection.h"
#include "DatabaseFactory.h"
#include "DocYearNumbers.h"
#include "Dataset.h"
#include "Field.h"
#include "Parameter.h"
#include "PgTestDatabase.h"
#include "RowWriter.h"
#include "SqlError.h"
#include "TransactionGuard.h"
#include "VelmarTestMain.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <libpq-fe.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

QString scalar(Connection &connection, const QString &sql)
{
    Dataset query(&connection);
    query.setSql({sql});
    query.open();
    return query.isEmpty() ? QString() : query.field(0)->asString();
}

// One workstation: its own connection and its own list of sales.
class Till
{
public:
    explicit Till(const QString &address)
    {
        connection.open(address);
        sales.setSql({"Select *", "from qDProdano", "where Id_Tovar=:ID_Tovar"});
        sales.paramByName("ID_Tovar")->setValue(1);
        sales.open();
    }

    void sell(int article, double price)
    {
        sales.append();
        sales.fieldByName("ID_Tovar")->setValue(article);
        sales.fieldByName("DateZ")->setValue(46011.5);
        sales.fieldByName("Kol")->setValue(1);
        sales.fieldByName("Cena")->setValue(price);
        sales.post();
    }

    Connection connection;
    Dataset sales{&connection};
};

// Runs work on a thread of its own, keeping the first error it threw.
class Worker
{
public:
    explicit Worker(std::function<void()> work)
        : thread_(QThread::create([this, work] {
              try {
                  work();
              } catch (const SqlError &e) {
                  error_ = e.message();
              } catch (const std::exception &e) {
                  error_ = QString::fromUtf8(e.what());
              }
          }))
    {
        thread_->start();
    }
    ~Worker() { finish(); }

    QString finish()
    {
        thread_->wait();
        return error_;
    }

private:
    QString error_;
    std::unique_ptr<QThread> thread_;
};

} // namespace

class WorkstationsTest : public QObject
{
    Q_OBJECT

private:
    PgTestDatabase server;
    std::unique_ptr<Connection> office;
    QString clerkAddress;

    // The workstations' role; the server's roles are shared by every test process.
    static QString clerk() { return QStringLiteral("velmar_clerk_%1").arg(QCoreApplication::applicationPid()); }

    // The server's connections of this database that wait for a lock.
    int waitingForLock()
    {
        return scalar(*office, QStringLiteral("Select count(*) from pg_stat_activity "
                                              "where datname = current_database() and wait_event_type = 'Lock'"))
            .toInt();
    }

    void checkTotalsAsRecounted()
    {
        QCOMPARE(scalar(*office, "Select count(*) from tovarsumrecount r full join tovarsum s using (id_tovar) "
                                 "where (r.sumpkol, r.sumpkolcena, r.sumvkol, r.sumvkolcena, r.summinus, r.sumucenka, "
                                 "r.koltek, r.cenatek, r.sumkomissiya) is distinct from (s.sumpkol, s.sumpkolcena, "
                                 "s.sumvkol, s.sumvkolcena, s.summinus, s.sumucenka, s.koltek, s.cenatek, s.sumkomissiya)"),
                 QString("0"));
        QCOMPARE(scalar(*office, "Select count(*) from cardsumrecount r full join cardsum s using (id_card) "
                                 "where (r.kolmax, r.kolmin) is distinct from (s.kolmax, s.kolmin)"),
                 QString("0"));
        QCOMPARE(scalar(*office, "Select count(*) from fizsumrecount r full join fizsum s using (id_fiz) "
                                 "where (r.prodano, r.komissiya, r.kvyplate, r.vyplacheno, r.saldo) "
                                 "is distinct from (s.prodano, s.komissiya, s.kvyplate, s.vyplacheno, s.saldo)"),
                 QString("0"));
    }

    // The office saves first and keeps its transaction open; the other workstation's
    // save waits for it and ends once the office commits. Gives that save's refusal.
    std::optional<SqlError> secondSaveWaiting(Dataset &here, Dataset &there)
    {
        std::optional<SqlError> refusal;
        TransactionGuard first(*office);
        here.post();
        Worker second([&] {
            try {
                there.post();
            } catch (const SqlError &e) {
                refusal = e;
            }
        });
        if (!QTest::qWaitFor([&] { return waitingForLock() == 1; }, 5000))
            qWarning("the second save did not wait for the first one");
        first.commit();
        second.finish();
        return refusal;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(!server.address().isEmpty(), qPrintable(server.error()));
        DatabaseFactory::createOnServer(server.address());
        office = std::make_unique<Connection>();
        office->open(server.address());
        // One consignor, three articles of one card and one of another card.
        office->execute("Insert into Fiz (ID, Name) values (1, 'Комитент')");
        office->execute("Insert into Card (ID, ID_Fiz, DateZ) values (1, 1, 46000), (2, 1, 46000)");
        office->execute("Insert into Tovar (ID, ID_Card, Opis, Kol1, Cena1, Procent) values "
                        "(1, 1, 'Пальто', 5000, 10, 20), (2, 1, 'Шарф', 5000, 3.35, 15), "
                        "(3, 2, 'Шапка', 5000, 7, 10), (4, 1, 'Перчатки', 5000, 1.15, 25)");
    }

    // Three tills sell the same articles of one card at the same time (three, so that two
    // wait for the card's extremes behind a third); every sale is saved and counted, and
    // the kept totals are what a recount gives.
    void parallelSalesAllCounted()
    {
        constexpr int tills = 3;
        constexpr int salesEach = 700;
        const QString soldBefore = scalar(*office, "Select count(*) from DProdano");
        std::atomic<int> running{0};
        std::atomic<bool> overlapped{false};
        const int cardArticles[] = {1, 2, 4};
        std::atomic<int> started{0};
        const auto sellAll = [&] {
            const int t = started++;
            Till till(server.address());
            ++running;
            for (int i = 0; i < salesEach; ++i) {
                if (running == tills)
                    overlapped = true;
                // Every other sale the one article on all tills; between them each till
                // its own article of the same card.
                till.sell(i % 2 == 0 ? 1 : cardArticles[(i / 2 + t) % 3], 10.05);
            }
            --running;
        };
        QElapsedTimer clock;
        clock.start();
        std::vector<std::unique_ptr<Worker>> workers;
        for (int t = 0; t < tills; ++t)
            workers.push_back(std::make_unique<Worker>(sellAll));
        for (const auto &worker : workers)
            QCOMPARE(worker->finish(), QString());
        qInfo("%d sales on %d connections in %lld ms", tills * salesEach, tills, clock.elapsed());
        QVERIFY(overlapped);
        QCOMPARE(scalar(*office, "Select count(*) from DProdano").toInt(), soldBefore.toInt() + tills * salesEach);
        checkTotalsAsRecounted();
    }

    // Both workstations read the same consignor; the second save, waiting for the first
    // one's lock, then finds the row changed and is refused instead of overwriting it.
    void sameRecordSavedOnTwoWorkstations()
    {
        office->execute("Insert into Fiz (ID, Name) values (20, 'Иванов')");
        Connection other;
        other.open(server.address());
        Dataset here(office.get());
        Dataset there(&other);
        for (Dataset *list : {&here, &there}) {
            list->setSql({"Select *", "From Fiz", "Where ID=20"});
            list->open();
            list->edit();
        }
        here.fieldByName("Name")->setValue("Иванов-первый");
        there.fieldByName("Name")->setValue("Иванов-второй");
        const std::optional<SqlError> refusal = secondSaveWaiting(here, there);
        QVERIFY(refusal);
        QVERIFY2(refusal->message().contains(RowWriter::changedMessage()), qPrintable(refusal->message()));
        QCOMPARE(scalar(*office, "Select Name from Fiz where ID=20"), QString("Иванов-первый"));
        QCOMPARE(there.state(), Dataset::State::Edit);
    }

    // A key or a document number given on two workstations at once is refused on the
    // second save, never saved twice; the markdown act's dialog knows the refusal as a
    // number already taken.
    void takenMeanwhileRefused_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QString>("count");
        QTest::addColumn<bool>("documentNumber");
        QTest::newRow("key") << "From Kem" << QVariantMap{{"ID", 77}, {"Name", "ОВД"}}
                             << "Select count(*) from Kem where ID=77" << false;
        QTest::newRow("act number") << "From AktUcenka" << QVariantMap{{"Nom", 5}, {"DateZ", 46011}}
                                    << "Select count(*) from AktUcenka where Nom=5" << true;
    }

    void takenMeanwhileRefused()
    {
        QFETCH(QString, source);
        QFETCH(QVariantMap, values);
        QFETCH(QString, count);
        QFETCH(bool, documentNumber);
        Connection other;
        other.open(server.address());
        Dataset here(office.get());
        Dataset there(&other);
        for (Dataset *list : {&here, &there}) {
            list->setSql({"Select *", source});
            list->open();
            list->append();
            for (auto value = values.cbegin(); value != values.cend(); ++value)
                list->fieldByName(value.key())->setValue(value.value());
        }
        const std::optional<SqlError> refusal = secondSaveWaiting(here, there);
        QVERIFY(refusal);
        QVERIFY2(refusal->message().contains("Запись с таким значением уже есть"), qPrintable(refusal->message()));
        QCOMPARE(DocYearNumbers::isTakenNumberRefusal(*refusal), documentNumber);
        QCOMPARE(scalar(*office, count), QString("1"));
    }

    // The office holds the consignor's totals and then asks for the article's, which a
    // till's sale holds while it waits for the consignor's: a deadlock. The server ends
    // the till's save (its deadlock check comes first), and the till runs the save once
    // more, which waits for the office and then goes through: one sale, counted once.
    void deadlockedSaveRunAgain()
    {
        const int soldBefore = scalar(*office, "Select SumPKol from TovarSum where ID_Tovar=3").toInt();
        PGconn *lockHolder = PQconnectdb(server.address().toUtf8().constData());
        QCOMPARE(PQstatus(lockHolder), CONNECTION_OK);
        const auto run = [lockHolder](const char *sql) {
            PGresult *result = PQexec(lockHolder, sql);
            const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
            PQclear(result);
            return ok;
        };
        QVERIFY(run("BEGIN; SET LOCAL deadlock_timeout = '20s'"));
        QVERIFY(run("SELECT 1 FROM fizsum WHERE id_fiz = 1 FOR UPDATE"));
        Worker sale([&] {
            Till till(server.address());
            till.sell(3, 7);
        });
        QTRY_COMPARE_WITH_TIMEOUT(waitingForLock(), 1, 5000);
        QVERIFY(PQsendQuery(lockHolder, "SELECT 1 FROM tovarsum WHERE id_tovar = 3 FOR UPDATE"));
        bool locked = true;
        while (PGresult *result = PQgetResult(lockHolder)) {
            locked = locked && PQresultStatus(result) == PGRES_TUPLES_OK;
            PQclear(result);
        }
        QVERIFY(locked);
        QVERIFY(run("COMMIT"));
        PQfinish(lockHolder);
        QCOMPARE(sale.finish(), QString());
        QCOMPARE(scalar(*office, "Select SumPKol from TovarSum where ID_Tovar=3").toInt(), soldBefore + 1);
        checkTotalsAsRecounted();
    }

    // The workstations' role reads and writes rows, keys given by hand included (the
    // keys' sequences follow), but cannot change the schema.
    void programRoleSellsButCannotChangeSchema_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::newRow("drop") << "DROP TABLE Tovar";
        QTest::newRow("alter") << "ALTER TABLE Tovar ADD COLUMN x integer";
        QTest::newRow("create") << "CREATE TABLE Extra (x integer)";
        QTest::newRow("truncate") << "TRUNCATE DProdano";
        QTest::newRow("trigger") << "DROP TRIGGER dprodano_totals ON DProdano";
        QTest::newRow("schema version") << "UPDATE SchemaVersion SET version = 9";
    }

    void programRoleSellsButCannotChangeSchema()
    {
        QFETCH(QString, statement);
        if (clerkAddress.isEmpty()) {
            office->execute(QStringLiteral("DROP ROLE IF EXISTS %1; CREATE ROLE %1 LOGIN").arg(clerk()));
            DatabaseFactory::grantProgramRights(server.address(), clerk());
            clerkAddress = QString(server.address()).replace("user=velmar", "user=" + clerk());
        }
        Till till(clerkAddress);
        const int soldBefore = scalar(*office, "Select SumPKol from TovarSum where ID_Tovar=4").toInt();
        till.sell(4, 1.15);
        QCOMPARE(scalar(*office, "Select SumPKol from TovarSum where ID_Tovar=4").toInt(), soldBefore + 1);
        Dataset people(&till.connection);
        people.setSql({"Select *", "From Fiz"});
        people.open();
        people.append();
        people.fieldByName("ID")->setValue(scalar(*office, "Select max(ID) + 100 from Fiz").toInt());
        people.fieldByName("Name")->setValue("Петров");
        people.post();
        try {
            till.connection.execute(statement);
            QFAIL("the workstations' role changed the schema");
        } catch (const SqlError &refusal) {
            // Either no right to it, or (the owner's own objects) it must be the owner.
            QVERIFY2(refusal.message().startsWith("Нет прав на это действие"), qPrintable(refusal.message()));
        }
        QCOMPARE(scalar(*office, "Select count(*) from pg_class where relname = 'tovar'"), QString("1"));
        checkTotalsAsRecounted();
    }

    // A sale on another workstation reaches the office's card list as a notice, and the
    // card's row is read again in place: the other rows and the current one stay. The
    // office's own saves are not heard.
    void noticeRefreshesRowInPlace()
    {
        Dataset cards(office.get());
        cards.setSql({"Select *", "from qCardGrid", "Order By ID"});
        cards.open();
        QVERIFY(cards.locate("ID", 2));
        const QVariant lowestBefore = cards.lookup("ID", 1, "Min");
        QList<ChangeNotice> heard;
        connect(office.get(), &Connection::changedElsewhere, &cards, [&](const QList<ChangeNotice> &notices) {
            heard += notices;
            for (const ChangeNotice &notice : notices)
                cards.refreshRow("ID", notice.card);
        });
        QList<int> changedRows;
        connect(&cards, &Dataset::rowChanged, &cards, [&](int row) { changedRows << row; });
        // What the tests before saved on other connections is heard first.
        QTest::qWait(300);
        heard.clear();
        changedRows.clear();

        Till till(server.address());
        till.sell(1, 10.05);
        QTRY_VERIFY_WITH_TIMEOUT(!heard.isEmpty(), 5000);
        QCOMPARE(heard.size(), 1);
        QCOMPARE(heard.first().table, QString("dprodano"));
        QCOMPARE(heard.first().article.toInt(), 1);
        QCOMPARE(heard.first().card.toInt(), 1);
        QCOMPARE(changedRows, QList<int>{0});
        QCOMPARE(cards.currentRow(), 1);
        QCOMPARE(cards.lookup("ID", 1, "Min").toString(), scalar(*office, "Select Min from qCardGrid where ID=1"));
        QVERIFY(cards.lookup("ID", 1, "Min") != lowestBefore);

        heard.clear();
        office->execute("Insert into DProdano (ID_Tovar, DateZ, Kol, Cena) values (2, 46011, 1, 3.35)");
        QTest::qWait(300);
        QVERIFY(heard.isEmpty());
    }

    void cleanupTestCase()
    {
        if (!clerkAddress.isEmpty())
            office->execute(QStringLiteral("DROP OWNED BY %1; DROP ROLE %1").arg(clerk()));
    }
};

VELMAR_GUILESS_TEST_MAIN(WorkstationsTest)
#include "tst_Workstations.moc"
