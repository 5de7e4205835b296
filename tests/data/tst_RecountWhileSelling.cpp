// "Пересчитать итоги" on a server while another workstation sells: the recount locks
// nothing between its steps, so the other workstation's sales go through while it is
// mid-way; a sale still open on an article the recount is about to rewrite makes it wait
// and is counted, never overwritten with the total the recount had compared; and the
// kept totals afterwards are what the recount views give.
#include "Connection.h"
#include "DatabaseFactory.h"
#include "Dataset.h"
#include "Field.h"
#include "Parameter.h"
#include "PgTestDatabase.h"
#include "SqlError.h"
#include "TotalsRecount.h"
#include "TransactionGuard.h"
#include "VelmarTestMain.h"

#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

namespace {

constexpr int articles = 60;
constexpr int keysPerStep = 10;

QString scalar(Connection &connection, const QString &sql)
{
    Dataset query(&connection);
    query.setSql({sql});
    query.open();
    return query.isEmpty() ? QString() : query.field(0)->asString();
}

// Another workstation: its own connection, selling through the sales list as the sale
// dialog saves.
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

    void sell(int article)
    {
        sales.append();
        sales.fieldByName("ID_Tovar")->setValue(article);
        sales.fieldByName("DateZ")->setValue(46011.5);
        sales.fieldByName("Kol")->setValue(1);
        sales.fieldByName("Cena")->setValue(10.05);
        sales.post();
    }

    Connection connection;
    Dataset sales{&connection};
};

// Work on a thread of its own, keeping the error it threw.
class Worker
{
public:
    explicit Worker(std::function<void()> work)
        : thread_(QThread::create([this, work] {
              try {
                  work();
              } catch (const SqlError &e) {
                  error_ = e.message();
              }
          }))
    {
        thread_->start();
    }
    ~Worker() { thread_->wait(); }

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

class RecountWhileSellingTest : public QObject
{
    Q_OBJECT

private:
    PgTestDatabase server;
    std::unique_ptr<Connection> office;

    int count(const QString &sql) { return scalar(*office, sql).toInt(); }

    // Every article's, card's and consignor's kept totals made wrong behind the triggers.
    void spoilTotals()
    {
        office->execute("Update tovarsum set sumpkol = sumpkol + 1, koltek = koltek - 1;"
                        "Update cardsum set kolmax = 99; Update fizsum set saldo = saldo + 1");
    }

    void checkTotalsAsRecounted()
    {
        QCOMPARE(count("Select count(*) from tovarsumrecount r full join tovarsum s using (id_tovar) "
                       "where (r.sumpkol, r.sumpkolcena, r.sumvkol, r.sumvkolcena, r.summinus, r.sumucenka, "
                       "r.koltek, r.cenatek, r.sumkomissiya) is distinct from (s.sumpkol, s.sumpkolcena, "
                       "s.sumvkol, s.sumvkolcena, s.summinus, s.sumucenka, s.koltek, s.cenatek, s.sumkomissiya)"),
                 0);
        QCOMPARE(count("Select count(*) from cardsumrecount r full join cardsum s using (id_card) "
                       "where (r.kolmax, r.kolmin) is distinct from (s.kolmax, s.kolmin)"),
                 0);
        QCOMPARE(count("Select count(*) from fizsumrecount r full join fizsum s using (id_fiz) "
                       "where (r.prodano, r.komissiya, r.kvyplate, r.vyplacheno, r.saldo) "
                       "is distinct from (s.prodano, s.komissiya, s.kvyplate, s.vyplacheno, s.saldo)"),
                 0);
    }

    // The server's sessions of this database that wait for a lock, seen on a connection
    // of the caller's thread.
    static int waitingForLock(Connection &connection)
    {
        return scalar(connection, "Select count(*) from pg_stat_activity where datname = current_database() "
                                  "and wait_event_type = 'Lock'")
            .toInt();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(!server.address().isEmpty(), qPrintable(server.error()));
        DatabaseFactory::createOnServer(server.address());
        office = std::make_unique<Connection>();
        office->open(server.address());
        // Three consignors, six cards of ten articles, each article sold once.
        office->execute("Insert into Fiz (ID, Name) values (1, 'Первый'), (2, 'Второй'), (3, 'Третий')");
        office->execute("Insert into Card (ID, ID_Fiz, DateZ) select c, (c - 1) % 3 + 1, 46000 "
                        "from generate_series(1, 6) c");
        office->execute(QStringLiteral("Insert into Tovar (ID, ID_Card, Opis, Kol1, Cena1, Procent) "
                                       "select t, (t - 1) / 10 + 1, 'Товар', 5000, 10.05, 20 "
                                       "from generate_series(1, %1) t")
                            .arg(articles));
        office->execute("Insert into DProdano (ID_Tovar, DateZ, Kol, Cena) "
                        "select id, 46010, 1, 10.05 from tovar");
    }

    // A till sells one article after another for as long as the recount runs. Mid-way
    // through the articles the recount's progress waits for two more of its sales: they
    // go through while the recount is under way (a recount that held the totals' locks
    // across its steps would keep them waiting, and then refused as busy). Every sale is
    // counted and the totals end as the recount views give them.
    void salesGoOnWhileRecounting()
    {
        spoilTotals();
        const int soldBefore = count("Select count(*) from DProdano");
        std::atomic<int> sold{0};
        std::atomic<bool> recounting{true};
        Worker till([&] {
            Till here(server.address());
            for (int i = 0; recounting; ++i) {
                here.sell(i % articles + 1);
                ++sold;
            }
        });
        const auto stopTill = qScopeGuard([&] { recounting = false; });
        QTRY_VERIFY_WITH_TIMEOUT(sold > 0, 10000);

        bool soldMidway = false;
        const TotalsRecount::Outcome outcome = TotalsRecount::run(
            *office,
            [&](int done, int) {
                if (done == 3 && !soldMidway) {
                    const int before = sold;
                    const QDeadlineTimer deadline(10000);
                    while (sold < before + 2 && !deadline.hasExpired())
                        QThread::msleep(5);
                    soldMidway = sold >= before + 2;
                }
                return true;
            },
            keysPerStep);
        recounting = false;
        QCOMPARE(till.finish(), QString());
        QVERIFY(soldMidway);
        QVERIFY(!outcome.stopped);
        // The till's own sales put right the totals of what it sold before the recount got there.
        QVERIFY(outcome.differed > 0);
        QCOMPARE(count("Select count(*) from DProdano"), soldBefore + sold);
        checkTotalsAsRecounted();
        QCOMPARE(TotalsRecount::run(*office), 0);
    }

    // The recount has compared the articles 41 to 50 and found 42 wrong. Before it
    // rewrites them, a till sells article 42 and keeps its save open: the recount's
    // transaction waits for the article's lock, and once the sale commits it counts the
    // article again, sale and all. Writing what it had compared would lose the sale.
    void openSaleIsCountedNotOverwritten()
    {
        office->execute("Update tovarsum set sumpkol = sumpkol + 1, koltek = koltek - 1 where id_tovar = 42");
        const int soldBefore = count("Select SumPKol from TovarSumRecount where ID_Tovar = 42");
        std::atomic<bool> saleOpen{false};
        std::atomic<bool> recountWaited{false};
        std::unique_ptr<Worker> till;
        int calls = 0;
        const TotalsRecount::Outcome outcome = TotalsRecount::run(
            *office,
            [&](int done, int) {
                // The second call with 4 steps done comes between the comparison of the
                // fifth step (41-50) and its rewrite.
                if (done == 4 && ++calls == 2) {
                    till = std::make_unique<Worker>([&] {
                        Till here(server.address());
                        Connection watch;
                        watch.open(server.address());
                        TransactionGuard sale(here.connection);
                        here.sell(42);
                        saleOpen = true;
                        QDeadlineTimer deadline(4000);
                        while (!(recountWaited = waitingForLock(watch) > 0) && !deadline.hasExpired())
                            QThread::msleep(5);
                        sale.commit();
                    });
                    const QDeadlineTimer deadline(10000);
                    while (!saleOpen && !deadline.hasExpired())
                        QThread::msleep(5);
                }
                return true;
            },
            keysPerStep);
        QVERIFY(till);
        QCOMPARE(till->finish(), QString());
        QVERIFY(saleOpen);
        QVERIFY(recountWaited);
        QVERIFY(!outcome.stopped);
        QCOMPARE(count("Select SumPKol from TovarSum where ID_Tovar = 42"), soldBefore + 1);
        checkTotalsAsRecounted();
    }
};

VELMAR_GUILESS_TEST_MAIN(RecountWhileSellingTest)
#include "tst_RecountWhileSelling.moc"
