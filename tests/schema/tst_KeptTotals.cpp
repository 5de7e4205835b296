// The kept totals follow every way a movement can be written, and the recount finds
// and repairs totals that drifted.
#include "SchemaFixture.h"

#include "TotalsRecount.h"

#include <QtTest>

class TestKeptTotals : public QObject
{
    Q_OBJECT

private slots:
    void replaceKeepsTotalsRight_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("columns");
        QTest::newRow("sales") << "DProdano" << "ID, ID_Tovar, DateZ, Kol, Cena";
        QTest::newRow("returns") << "DVozvrat" << "ID, ID_Tovar, DateZ, Kol, Cena";
        QTest::newRow("markdowns") << "DUcenka" << "ID, ID_Tovar, DateZ, Kol, Minus";
    }

    // A REPLACE moves the movement to another article: the article it left must
    // get its stock back, which only the delete triggers of the replaced row do.
    void replaceKeepsTotalsRight()
    {
        QFETCH(QString, table);
        QFETCH(QString, columns);
        SchemaFixture db;
        db.addCard(1);
        db.addArticle(1, 1, 5, 100);
        db.addArticle(2, 1, 5, 100);
        db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (1, 1, 45001, 2, 10)").arg(table, columns));
        // The server has no REPLACE: its upsert changes the row in place.
        const QString replace = db.onServer() ? QStringLiteral("INSERT INTO %1 (%2) VALUES (1, 2, 45001, 3, 10) ON CONFLICT (id) "
                                                               "DO UPDATE SET id_tovar = excluded.id_tovar, kol = excluded.kol")
                                              : QStringLiteral("INSERT OR REPLACE INTO %1 (%2) VALUES (1, 2, 45001, 3, 10)");
        db.exec(replace.arg(table, columns));

        QCOMPARE(TotalsRecount::run(db.connection()), 0);
    }

    void recountRepairsWhatDrifted()
    {
        SchemaFixture db;
        db.addCard(1);
        db.addArticle(1, 1, 5, 100);
        db.exec("INSERT INTO DProdano (ID, ID_Tovar, DateZ, Kol, Cena) VALUES (1, 1, 45001, 2, 100)");
        const auto totals = [&db] { return db.rows("SELECT * FROM TovarSum") + db.rows("SELECT * FROM CardSum"); };
        const QStringList right = totals();
        db.exec("UPDATE TovarSum SET SumPKol = 0, KolTek = 5; DELETE FROM CardSum");

        QCOMPARE(TotalsRecount::run(db.connection()), 2);
        QCOMPARE(totals(), right);
        QCOMPARE(TotalsRecount::run(db.connection()), 0);
    }
};

QTEST_GUILESS_MAIN(TestKeptTotals)
#include "tst_KeptTotals.moc"
