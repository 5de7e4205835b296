// The generated demo store: deterministic, consistent with its own derived totals,
// and shaped like a shop's data.
#include "DatabaseFactory.h"
#include "DemoStoreGenerator.h"
#include "SchemaFixture.h"
#include "SqliteHandle.h"
#include "VelmarTestMain.h"

#include <QCryptographicHash>
#include <QtTest>

namespace {

const int lastDay = 46372; // 15 December 2026

DemoStoreSize testSize()
{
    return {40, 60, 200, 300, 2, 6};
}

void generate(const QString &path, quint32 seed)
{
    DatabaseFactory::createEmpty(path);
    SqliteHandle db(path, false);
    DemoStoreGenerator(db, seed).generate(testSize(), lastDay);
}

QByteArray contentHash(SchemaFixture &db)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const char *table : {"Fiz", "Street", "Card", "Tovar", "DProdano", "DVozvrat", "DUcenka", "AktUcenka"})
        hash.addData(db.rows(QString("SELECT * FROM %1 ORDER BY 1").arg(table)).join('\n').toUtf8());
    return hash.result();
}

} // namespace

class TestDemoStore : public QObject
{
    Q_OBJECT

private slots:
    void sameSeedGivesTheSameStore()
    {
        QTemporaryDir dir;
        generate(dir.filePath("a.db"), 7);
        generate(dir.filePath("b.db"), 7);
        generate(dir.filePath("c.db"), 8);
        SchemaFixture fa(dir.filePath("a.db")), fb(dir.filePath("b.db")), fc(dir.filePath("c.db"));
        QCOMPARE(contentHash(fa), contentHash(fb));
        QVERIFY(contentHash(fa) != contentHash(fc));
    }

    // The totals kept by the triggers equal a recount from scratch, and the store
    // holds what was asked for.
    void storeIsConsistent()
    {
        QTemporaryDir dir;
        generate(dir.filePath("s.db"), 3);
        SchemaFixture db(dir.filePath("s.db"));

        QCOMPARE(db.value("SELECT count(*) FROM Card").toInt(), testSize().cards);
        QCOMPARE(db.value("SELECT count(*) FROM Tovar").toInt(), testSize().articles);
        const int movements = db.value("SELECT (SELECT count(*) FROM DProdano) + (SELECT count(*) FROM DVozvrat)"
                                       " + (SELECT count(*) FROM DUcenka)").toInt();
        QVERIFY2(movements > testSize().movements * 8 / 10 && movements <= testSize().movements,
                 qPrintable(QString::number(movements)));

        QCOMPARE(db.value("SELECT count(*) FROM (SELECT * FROM TovarSum EXCEPT SELECT * FROM TovarSumRecount)").toInt(), 0);
        QCOMPARE(db.value("SELECT count(*) FROM (SELECT * FROM CardSum EXCEPT SELECT * FROM CardSumRecount)").toInt(), 0);
        QCOMPARE(db.value("SELECT count(*) FROM TovarSum").toInt(), testSize().articles);
        // No stock below zero, no date after the last day, closed cards sold out.
        QCOMPARE(db.value("SELECT min(KolTek) >= 0 FROM qTovarTek").toInt(), 1);
        QCOMPARE(db.value(QString("SELECT max(DateZ) <= %1 FROM (SELECT DateZ FROM DProdano UNION ALL "
                                  "SELECT DateZ FROM DVozvrat UNION ALL SELECT DateZ FROM Card)").arg(lastDay)).toInt(), 1);
        QCOMPARE(db.value("SELECT count(*) FROM qCardGrid WHERE IsDateV = 1 AND Max <> 0").toInt(), 0);
        // Return acts run from 1 within each year without gaps or repeats.
        QCOMPARE(db.value("SELECT count(*) FROM (SELECT strftime('%Y', DateZ + 2415018.5) y, count(*) n, "
                          "max(NomAkt) m, count(DISTINCT NomAkt) d FROM DVozvrat GROUP BY y) WHERE n <> m OR n <> d").toInt(), 0);
    }
};

VELMAR_GUILESS_TEST_MAIN(TestDemoStore)
#include "tst_DemoStore.moc"
