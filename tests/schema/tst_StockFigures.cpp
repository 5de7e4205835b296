// The stock figures the database derives: current quantity and price of an article,
// its movement totals, and the extremes of a card, kept right by the triggers
// through every kind of change.
#include "SchemaFixture.h"
#include "VelmarTestMain.h"

#include <QtTest>

// Movements are inserted without column names, so their values depend on the column order: id,
// article, date, quantity, price, then the columns of each kind, such as the markdown's Minus. A
// column added or moved there breaks these tests.
class TestStockFigures : public QObject
{
    Q_OBJECT

private:
    // KolTek|CenaTek of article 1.
    static QString current(SchemaFixture &db)
    {
        // value(0) gives an empty string when no row is found, so a missing article fails the
        // comparison instead of reading past the list.
        return db.rows("SELECT KolTek, CenaTek FROM qTovarTek WHERE Id = 1").value(0);
    }
    // Max|Min of card 1 in the card list.
    static QString extremes(SchemaFixture &db, int card = 1)
    {
        // The extremes are the largest and smallest current quantity among the card's articles.
        return db.rows(QStringLiteral("SELECT Max, Min FROM qCardGrid WHERE ID = %1").arg(card)).value(0);
    }

private slots:
    void cardWithoutArticlesHasEmptyExtremes()
    {
        SchemaFixture db;
        db.addCard(1);
        // NULL and not 0, because 0 is a real extreme: that of a card whose article has run out.
        QCOMPARE(extremes(db), QStringLiteral("NULL|NULL"));
        QCOMPARE(db.value("SELECT IsDateV FROM qCardGrid WHERE ID = 1").toInt(), 0);
    }

    void movementsLowerTheCurrentFigures_data()
    {
        // Each row acts on article 1, received as 5 pieces at 100. Article 2 on the same card
        // stays at 1 piece, so it is one of the two extremes throughout.
        QTest::addColumn<QString>("movements");
        QTest::addColumn<QString>("expected"); // KolTek|CenaTek
        QTest::addColumn<QString>("cardExtremes");

        QTest::newRow("nothing moved") << "" << "5|100.0" << "5|1";
        QTest::newRow("sale") << "INSERT INTO qDProdano VALUES (1, 1, 45001, 2, 100, NULL)"
                              << "3|100.0" << "3|1";
        // A return takes goods out of stock just as a sale does: 5 − 2 − 3 = 0. Article 2 with its
        // 1 piece then becomes the maximum.
        QTest::newRow("sale and return")
            << "INSERT INTO qDProdano VALUES (1, 1, 45001, 2, 100, NULL);"
               "INSERT INTO qDVozvrat VALUES (1, 1, 45002, 3, 100, 1, NULL)"
            << "0|100.0" << "1|0";
        // Selling more than was received is not refused; the quantity simply goes negative, 5 − 7
        // = −2, and becomes the card's minimum.
        QTest::newRow("sold beyond the quantity")
            << "INSERT INTO qDProdano VALUES (1, 1, 45001, 7, 100, NULL)" << "-2|100.0" << "1|-2";
        // Markdowns add up and leave the quantity alone: 100 − 10 − 5 = 85.
        QTest::newRow("two markdowns")
            << "INSERT INTO qDUcenka VALUES (1, 1, 45001, 5, 100, 10, NULL);"
               "INSERT INTO qDUcenka VALUES (2, 1, 45002, 5, 90, 5, NULL)"
            << "5|85.0" << "5|1";
        // 100.10 − 0.05 − 0.02 must give exactly 100.03, although binary fractions can leave a
        // tail in such a subtraction.
        QTest::newRow("markdowns to the kopeck")
            << "UPDATE Tovar SET Cena1 = 100.10 WHERE Id = 1;"
               "INSERT INTO qDUcenka VALUES (1, 1, 45001, 5, 100.10, 0.05, NULL);"
               "INSERT INTO qDUcenka VALUES (2, 1, 45002, 5, 100.05, 0.02, NULL)"
            << "5|100.03" << "5|1";
    }

    void movementsLowerTheCurrentFigures()
    {
        QFETCH(QString, movements);
        QFETCH(QString, expected);
        QFETCH(QString, cardExtremes);
        SchemaFixture db;
        db.addCard(1);
        db.addArticle(1, 1, 5, 100);
        db.addArticle(2, 1, 1, 50);
        // The "nothing moved" row has no statement to run.
        if (!movements.isEmpty())
            db.exec(movements);
        QCOMPARE(current(db), expected);
        QCOMPARE(extremes(db), cardExtremes);
    }

    void priceTypedAfterMarkdownsEqualsTheDerivedOne()
    {
        SchemaFixture db;
        db.addCard(1);
        db.addArticle(1, 1, 1, 100.10);
        db.exec("INSERT INTO qDUcenka VALUES (1, 1, 45001, 1, 100.10, 0.05, NULL);"
                "INSERT INTO qDUcenka VALUES (2, 1, 45002, 1, 100.05, 0.02, NULL)");
        // The comparison is made in SQL on the number itself, so a tail that its printed text
        // might not show would still fail the test.
        QCOMPARE(db.value("SELECT CenaTek = 100.03 FROM qTovarTek WHERE Id = 1").toInt(), 1);
    }

    void secondMarkdownShowsItsPriceAfter()
    {
        SchemaFixture db;
        db.addCard(1);
        db.addArticle(1, 1, 1, 100);
        db.exec("INSERT INTO qDUcenka VALUES (1, 1, 45001, 1, 100, 10, NULL);"
                "INSERT INTO qDUcenka VALUES (2, 1, 45002, 1, 90, 5, NULL)");
        // The price after is the row's own price less its own markdown, 90 − 5, while the article
        // below keeps the sum of both, 10 + 5.
        QCOMPARE(db.rows("SELECT Cena, CenaPosle FROM qDUcenka WHERE ID = 2"),
                 QStringList{"90.0|85.0"});
        QCOMPARE(db.value("SELECT SumMinus FROM qTovarTek WHERE Id = 1").toString(), "15.0");
    }

    void amountsAreRoundedToKopecks()
    {
        SchemaFixture db;
        db.addCard(1);
        db.addArticle(1, 1, 3, 33.33);
        db.exec("INSERT INTO qDProdano VALUES (1, 1, 45001, 3, 33.33, NULL);"
                "INSERT INTO qDVozvrat VALUES (1, 1, 45001, 3, 0.1, 1, NULL)");
        // 3 × 33.33 is 99.99.
        QCOMPARE(db.value("SELECT pKolCena FROM qDProdano").toString(), "99.99");
        // In doubles 3 × 0.1 is 0.30000000000000004, so "0.3" appears only if the amount is
        // rounded.
        QCOMPARE(db.value("SELECT vKolCena FROM qDVozvrat").toString(), "0.3");
        QCOMPARE(db.rows("SELECT Kol1Cena1, SumPKol, SumPKolCena, SumVKol, SumVKolCena FROM qTovarTek"),
                 QStringList{"99.99|3|99.99|3|0.3"});
    }

    // Every change that can move stock between articles or cards keeps both sides right.
    void changesKeepTheTotals_data()
    {
        // Before each change article 1 on card 1 has 5 − 2 = 3 pieces at 100 − 20 = 80, and
        // article 2 on card 2 has 1 piece at 50. With one article to a card, Max equals Min.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("expected"); // Id|Id_Card|KolTek|CenaTek per article
        QTest::addColumn<QStringList>("cards");    // ID|Max|Min per card

        // The 2 pieces sold return to article 1, 3 + 2 = 5, and are taken from article 2, 1 − 2 =
        // −1.
        QTest::newRow("sale moved to another article")
            << "UPDATE qDProdano SET ID_Tovar = 2 WHERE ID = 1"
            << QStringList{"1|1|5|80.0", "2|2|-1|50.0"} << QStringList{"1|5|5", "2|-1|-1"};
        // The return first lowers article 1 to 2 pieces; moving it restores 3 and takes article 2
        // to 0.
        QTest::newRow("return moved to another article")
            << "INSERT INTO qDVozvrat VALUES (1, 1, 45003, 1, 80, 1, NULL);"
               "UPDATE qDVozvrat SET ID_Tovar = 2 WHERE ID = 1"
            << QStringList{"1|1|3|80.0", "2|2|0|50.0"} << QStringList{"1|3|3", "2|0|0"};
        // The markdown of 20 leaves article 1 at its full 100 and brings article 2 from 50 down to
        // 30.
        QTest::newRow("markdown moved to another article")
            << "UPDATE qDUcenka SET ID_Tovar = 2 WHERE ID = 1"
            << QStringList{"1|1|3|100.0", "2|2|1|30.0"} << QStringList{"1|3|3", "2|1|1"};
        QTest::newRow("sale quantity changed") << "UPDATE qDProdano SET Kol = 5 WHERE ID = 1"
            << QStringList{"1|1|0|80.0", "2|2|1|50.0"} << QStringList{"1|0|0", "2|1|1"};
        QTest::newRow("sale deleted") << "DELETE FROM qDProdano WHERE ID = 1"
            << QStringList{"1|1|5|80.0", "2|2|1|50.0"} << QStringList{"1|5|5", "2|1|1"};
        QTest::newRow("markdown deleted") << "DELETE FROM qDUcenka WHERE ID = 1"
            << QStringList{"1|1|3|100.0", "2|2|1|50.0"} << QStringList{"1|3|3", "2|1|1"};
        // The new markdown replaces the old one and is not added to it: 100 − 30 = 70.
        QTest::newRow("markdown changed") << "UPDATE qDUcenka SET Minus = 30 WHERE ID = 1"
            << QStringList{"1|1|3|70.0", "2|2|1|50.0"} << QStringList{"1|3|3", "2|1|1"};
        // Existing movements are applied to the new receipt: 10 − 2 = 8 pieces at 200 − 20 = 180.
        QTest::newRow("receipt changed") << "UPDATE Tovar SET Kol1 = 10, Cena1 = 200 WHERE Id = 1"
            << QStringList{"1|1|8|180.0", "2|2|1|50.0"} << QStringList{"1|8|8", "2|1|1"};
        // Card 1 is left without articles and its extremes go back to NULL, while card 2 now spans
        // 3 and 1.
        QTest::newRow("article moved to another card") << "UPDATE Tovar SET Id_Card = 2 WHERE Id = 1"
            << QStringList{"1|2|3|80.0", "2|2|1|50.0"} << QStringList{"1|NULL|NULL", "2|3|1"};
        QTest::newRow("article without movements deleted") << "DELETE FROM Tovar WHERE Id = 2"
            << QStringList{"1|1|3|80.0"} << QStringList{"1|3|3", "2|NULL|NULL"};
        // The derived figures must follow the article to its new id, and its card must keep the
        // same extremes.
        QTest::newRow("article renumbered") << "UPDATE Tovar SET Id = 7 WHERE Id = 2"
            << QStringList{"1|1|3|80.0", "7|2|1|50.0"} << QStringList{"1|3|3", "2|1|1"};
    }

    void changesKeepTheTotals()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, cards);
        SchemaFixture db;
        db.addCard(1);
        db.addCard(2);
        db.addArticle(1, 1, 5, 100);
        db.addArticle(2, 2, 1, 50);
        // The sale and the markdown must be in place before the change, since most rows move, edit
        // or delete one of them by its id.
        db.exec("INSERT INTO qDProdano VALUES (1, 1, 45001, 2, 100, NULL);"
                "INSERT INTO qDUcenka VALUES (1, 1, 45002, 3, 100, 20, NULL)");
        db.exec(change);
        // All articles are read, and all cards below, so a side that the change should have left
        // alone is checked too.
        QCOMPARE(db.rows("SELECT Id, Id_Card, KolTek, CenaTek FROM qTovarTek ORDER BY Id"), expected);
        QCOMPARE(db.rows("SELECT ID, Max, Min FROM qCardGrid ORDER BY ID"), cards);
    }

    void closedCardShowsItsMark()
    {
        SchemaFixture db;
        db.addCard(1);
        db.exec("UPDATE Card SET DateV = 45100 WHERE ID = 1");
        // IsDateV turns to 1 once DateV is filled; for a card without that date it is 0.
        QCOMPARE(db.rows("SELECT IsDateV, DateV FROM qCardGrid"), QStringList{"1|45100.0"});
    }
};

VELMAR_GUILESS_TEST_MAIN(TestStockFigures)
#include "tst_StockFigures.moc"
