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

    // Stopped after its first step (two articles a step here): on a server the articles
    // of that step hold the recount and their card follows them, while the other articles
    // and the other card keep what they had; the file's one transaction is rolled back
    // whole. A recount run to its end then puts the rest right.
    void stoppedRecountLeavesWhatItDidRight()
    {
        SchemaFixture db;
        db.addCard(1);
        db.addCard(2);
        for (int article = 1; article <= 6; ++article) {
            db.addArticle(article, article <= 2 ? 1 : 2, 10, 100);
            db.exec(QStringLiteral("INSERT INTO DProdano (ID_Tovar, DateZ, Kol, Cena) VALUES (%1, 45001, %1, 100)")
                        .arg(article));
        }
        const auto articles = [&db](const QString &ids) {
            return db.rows("SELECT * FROM TovarSum WHERE Id_Tovar IN (" + ids + ") ORDER BY Id_Tovar");
        };
        const QString cardTotals = "SELECT * FROM CardSum ORDER BY Id_Card";
        const QStringList right = articles("1, 2, 3, 4, 5, 6");
        const QStringList rightCards = db.rows(cardTotals);
        db.exec("UPDATE TovarSum SET SumPKol = SumPKol + 7, KolTek = KolTek - 7;"
                "UPDATE CardSum SET KolMax = 99");
        const QStringList spoilt = articles("1, 2, 3, 4, 5, 6");
        const QStringList spoiltCards = db.rows(cardTotals);

        QList<int> told;
        const TotalsRecount::Outcome stopped = TotalsRecount::run(
            db.connection(),
            [&told](int done, int) {
                told << done;
                return done < 1;
            },
            2);
        QVERIFY(stopped.stopped);
        QCOMPARE(told.last(), 1);
        if (db.onServer()) {
            QCOMPARE(stopped.differed, 3);
            QCOMPARE(articles("1, 2"), right.mid(0, 2));
            QCOMPARE(articles("3, 4, 5, 6"), spoilt.mid(2));
            QCOMPARE(db.rows(cardTotals), QStringList({rightCards[0], spoiltCards[1]}));
        } else {
            QCOMPARE(stopped.differed, 0);
            QCOMPARE(articles("1, 2, 3, 4, 5, 6"), spoilt);
            QCOMPARE(db.rows(cardTotals), spoiltCards);
        }

        const TotalsRecount::Outcome whole = TotalsRecount::run(db.connection(), [](int, int) { return true; }, 2);
        QVERIFY(!whole.stopped);
        QCOMPARE(whole.differed, db.onServer() ? 5 : 8);
        QCOMPARE(articles("1, 2, 3, 4, 5, 6"), right);
        QCOMPARE(db.rows(cardTotals), rightCards);
    }
};

QTEST_GUILESS_MAIN(TestKeptTotals)
#include "tst_KeptTotals.moc"
