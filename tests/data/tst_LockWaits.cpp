// A save that meets another workstation's lock (on a file: another copy of the program
// in its save) waits a few seconds at most, then is refused in words that say the store is
// busy elsewhere and the save can be repeated; nothing of it is written, the record stays
// as it was being edited, and the same save goes through once the lock is gone. A wait
// past half a second is told to the program (it shows the wait cursor) when it starts and
// when it ends.
#include "Connection.h"
#include "DatabaseWait.h"
#include "Dataset.h"
#include "EngineRefusal.h"
#include "Field.h"
#include "Parameter.h"
#include "SqlError.h"
#include "TestDatabase.h"
#include "VelmarTestMain.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <memory>

namespace {

// Another workstation's connection, made outside the program's layer, that holds a lock
// in an open transaction: on the file the write lock, on the server the rows of a statement.
class OtherWorkstation
{
public:
    explicit OtherWorkstation(TestDatabase &db) : onServer_(db.onServer())
    {
        if (onServer_)
            server_ = PQconnectdb(db.path().toUtf8().constData());
        else
            sqlite3_open(QFile::encodeName(db.path()).constData(), &file_);
    }
    ~OtherWorkstation()
    {
        PQfinish(server_);
        sqlite3_close(file_);
    }

    bool hold(const QByteArray &serverLock)
    {
        return onServer_ ? run("BEGIN") && run(serverLock) : run("BEGIN IMMEDIATE");
    }
    bool release() { return run("COMMIT"); }

private:
    bool run(const QByteArray &sql)
    {
        if (!onServer_)
            return sqlite3_exec(file_, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        PGresult *result = PQexec(server_, sql.constData());
        const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
        PQclear(result);
        return ok;
    }

    bool onServer_;
    PGconn *server_ = nullptr;
    sqlite3 *file_ = nullptr;
};

// What the program hears of the waits: each start and end, with the time since the clock started.
struct Heard
{
    QElapsedTimer clock;
    QList<QPair<bool, qint64>> told;

    Heard()
    {
        clock.start();
        DatabaseWait::setListener([this](bool waiting) { told.append({waiting, clock.elapsed()}); });
    }
    ~Heard() { DatabaseWait::setListener({}); }
};

} // namespace

class LockWaitsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> db;

    // A save of each kind, up to its post: a person's name changed, or a sale added.
    std::unique_ptr<Dataset> startSave(const QString &kind)
    {
        auto list = std::make_unique<Dataset>(&db->connection());
        if (kind == QLatin1String("person")) {
            list->setSql({"Select *", "From Fiz", "Where ID=1"});
            list->open();
            list->edit();
            list->fieldByName("Name")->setValue("СИДОРОВ СИДОР");
        } else {
            list->setSql({"Select *", "from qDProdano", "where Id_Tovar=:ID_Tovar"});
            list->paramByName("ID_Tovar")->setValue(1);
            list->open();
            list->append();
            list->fieldByName("ID_Tovar")->setValue(1);
            list->fieldByName("DateZ")->setValue(45060);
            list->fieldByName("Kol")->setValue(1);
            list->fieldByName("Cena")->setValue(100);
        }
        return list;
    }

    // What the save writes, as the store holds it.
    QString written(const QString &kind)
    {
        return kind == QLatin1String("person") ? db->scalar("Select Name from Fiz where ID=1").toString()
                                               : db->scalar("Select count(*) from DProdano").toString();
    }

private slots:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        db->fillSmallStore();
    }

    void saveRefusedAfterBoundedWait_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("serverLock");
        QTest::addColumn<QString>("afterwards");
        // On the server the sale's own row is new: it is the article's kept totals, which
        // the sale's triggers lock, that another workstation's sale of the article holds.
        QTest::newRow("person edited") << "person" << QByteArray("SELECT 1 FROM fiz WHERE id = 1 FOR UPDATE")
                                       << "СИДОРОВ СИДОР";
        QTest::newRow("sale") << "sale" << QByteArray("SELECT 1 FROM tovarsum WHERE id_tovar = 1 FOR UPDATE") << "2";
    }

    void saveRefusedAfterBoundedWait()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, serverLock);
        QFETCH(QString, afterwards);
        const QString before = written(kind);
        std::unique_ptr<Dataset> list = startSave(kind);
        const Dataset::State editing = list->state();
        OtherWorkstation other(*db);
        QVERIFY(other.hold(serverLock));

        Heard heard;
        QElapsedTimer clock;
        clock.start();
        try {
            list->post();
            QFAIL("saved under another workstation's lock");
        } catch (const SqlError &error) {
            QCOMPARE(error.refusal().kind, EngineRefusal::Kind::Busy);
            QVERIFY2(error.message().contains("База данных занята на другом рабочем месте. "
                                              "Изменения не сохранены, сохранение можно повторить."),
                     qPrintable(error.message()));
        }
        const qint64 waited = clock.elapsed();
        QVERIFY2(waited >= DatabaseWait::lockLimitMs - 100, qPrintable(QString::number(waited)));
        QVERIFY2(waited < DatabaseWait::lockLimitMs + 3000, qPrintable(QString::number(waited)));
        QCOMPARE(heard.told.size(), 2);
        QVERIFY(heard.told[0].first);
        QVERIFY(heard.told[0].second >= DatabaseWait::noticeAfterMs);
        QVERIFY(!heard.told[1].first);

        QCOMPARE(list->state(), editing);
        QVERIFY(other.release());
        QCOMPARE(written(kind), before);
        list->post();
        QCOMPARE(written(kind), afterwards);
    }

    // The other workstation's save ends within the bound: this one goes through, and the
    // wait is told when it passes half a second and again when the lock goes.
    void saveGoesThroughWhenTheLockGoes()
    {
        std::unique_ptr<Dataset> list = startSave(QStringLiteral("sale"));
        OtherWorkstation other(*db);
        QVERIFY(other.hold("SELECT 1 FROM tovarsum WHERE id_tovar = 1 FOR UPDATE"));
        Heard heard;
        std::unique_ptr<QThread> release(QThread::create([&other] {
            QThread::msleep(1500);
            other.release();
        }));
        release->start();
        list->post();
        const qint64 saved = heard.clock.elapsed();
        release->wait();
        QCOMPARE(written(QStringLiteral("sale")), QString("2"));
        QVERIFY2(saved >= 1400 && saved < DatabaseWait::lockLimitMs, qPrintable(QString::number(saved)));
        QCOMPARE(heard.told.size(), 2);
        QVERIFY(heard.told[0].first);
        QVERIFY(!heard.told[1].first);
        QVERIFY(heard.told[1].second >= 1400);
    }
};

VELMAR_GUILESS_TEST_MAIN(LockWaitsTest)
#include "tst_LockWaits.moc"
