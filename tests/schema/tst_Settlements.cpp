// What the store owes each consignor, to the kopeck: each sale's commission at the
// article's percentage, returns and markdowns, sales moved between articles and cards,
// payouts; the kept totals always equal a recount and the list of sales.
#include "SchemaFixture.h"

#include "TotalsRecount.h"

#include <QtTest>

namespace {

// Two consignors, each with a card (1 and 2), and articles at 15, 20 and 33 %:
// 15, 20, 33 on card 1, 200 (20 %) on card 2.
void addStore(SchemaFixture &db)
{
    // Each row goes in after the rows it refers to: consignors and goods names, then cards, then
    // articles. On card 1 an article's id equals its percentage, so sale(1, 15, …) reads as a sale
    // at 15 %.
    db.exec("INSERT INTO Fiz (id, Name) VALUES (1, 'ИВАНОВ И.И.'), (2, 'ПЕТРОВ П.П.');"
            "INSERT INTO Predmet (id, Name) VALUES (1, 'ПАЛЬТО');"
            "INSERT INTO Card (ID, id_Fiz, DateZ) VALUES (1, 1, 45000), (2, 2, 45000);"
            "INSERT INTO Tovar (Id, Id_Card, Id_Predmet, ID_EdIzm, Kol1, Cena1, Procent) VALUES"
            " (15, 1, 1, 1, 10, 100, 15), (20, 1, 1, 1, 10, 100, 20), (33, 1, 1, 1, 10, 100, 33),"
            " (200, 2, 1, 1, 10, 100, 20)");
}

// FizSum holds the kept totals. The key comes first because inKopecks leaves the first column
// alone, and the order by consignor lets the rows be compared by position.
const char *const figures =
    "SELECT Id_Fiz, Prodano, Komissiya, KVyplate, Vyplacheno, Saldo FROM FizSum ORDER BY Id_Fiz";

// The same figures summed from the list of sales and the payouts.
const char *const figuresOfSales =
    "SELECT f.id,"
    " (SELECT coalesce(sum(Summa), 0) FROM qFizProdano WHERE Id_Fiz = f.id),"
    " (SELECT coalesce(sum(Komissiya), 0) FROM qFizProdano WHERE Id_Fiz = f.id),"
    " (SELECT coalesce(sum(KVyplate), 0) FROM qFizProdano WHERE Id_Fiz = f.id),"
    " (SELECT coalesce(sum(Summa), 0) FROM Vyplata WHERE Id_Fiz = f.id),"
    " (SELECT coalesce(sum(KVyplate), 0) FROM qFizProdano WHERE Id_Fiz = f.id)"
    "  - (SELECT coalesce(sum(Summa), 0) FROM Vyplata WHERE Id_Fiz = f.id)"
    " FROM Fiz f ORDER BY f.id";

// Rows of a key and amounts, the amounts written to the kopeck: "1|0.10|0.02|…".
QStringList inKopecks(const QStringList &rows)
{
    // Amounts pass through a double, so "100", "100.0" and "100.00" all come out as 100.00. Text
    // that is no number, such as NULL, comes out as 0.00.
    QStringList written;
    for (const QString &row : rows) {
        QStringList columns = row.split(QLatin1Char('|'));
        // Column 0 is the key and must stay "1", not become "1.00".
        for (qsizetype i = 1; i < columns.size(); ++i)
            columns[i] = QString::number(columns[i].toDouble(), 'f', 2);
        written << columns.join(QLatin1Char('|'));
    }
    return written;
}

// The price is passed as text, so it enters the SQL exactly as the test wrote it. The closing
// semicolon lets several statements be joined with +.
QString sale(int id, int tovar, int kol, const char *cena)
{
    return QStringLiteral("INSERT INTO qDProdano (ID, ID_Tovar, DateZ, Kol, Cena) VALUES (%1, %2, 45010, %3, %4);")
        .arg(id)
        .arg(tovar)
        .arg(kol)
        .arg(QLatin1String(cena));
}

// %1 stands twice in the text and one arg() call fills both, so the payout's number equals its id.
// Two payouts of one test need different ids, since a number may occur only once in a year.
QString payout(int id, int fiz, const char *summa)
{
    return QStringLiteral("INSERT INTO Vyplata (Id, Id_Fiz, DateZ, Nom, Summa) VALUES (%1, %2, 45020, %1, %3);")
        .arg(id)
        .arg(fiz)
        .arg(QLatin1String(summa));
}

} // namespace

class TestSettlements : public QObject
{
    Q_OBJECT

private slots:
    // Expected rows are written without the consignor's key, which amounts() puts in front. In
    // each of them due is sold less commission, and balance is due less paid.
    void amounts_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("first");  // consignor 1: sold|commission|due|paid|balance
        QTest::addColumn<QString>("second"); // consignor 2

        // A consignor with no sales or payouts still has a row, filled with zeros.
        const QString none = QStringLiteral("0.00|0.00|0.00|0.00|0.00");
        QTest::newRow("no sales") << QString() << none << none;
        // 10 kopecks at 15 %: 1.5 kopecks, half a kopeck goes up.
        QTest::newRow("15 %, half a kopeck") << sale(1, 15, 1, "0.10") << "0.10|0.02|0.08|0.00|0.08" << none;
        // The commission is rounded on the whole sale: 15 % of 99.90 is 14.985, so 14.99. Rounded
        // per piece it would be 3 × 5.00 = 15.00.
        QTest::newRow("15 %, several") << sale(1, 15, 3, "33.30") << "99.90|14.99|84.91|0.00|84.91" << none;
        // 20 % of 99.99 is 19.998, which rounds to 20.00; the due amount is then the remainder,
        // 79.99.
        QTest::newRow("20 %") << sale(1, 20, 3, "33.33") << "99.99|20.00|79.99|0.00|79.99" << none;
        // 2.6 kopecks round to 3, and 13 − 3 leaves 10 for the consignor.
        QTest::newRow("20 %, 2.6 kopecks") << sale(1, 20, 1, "0.13") << "0.13|0.03|0.10|0.00|0.10" << none;
        // 1,50 at 33 %: 49.5 kopecks make 50.
        QTest::newRow("33 %, half a kopeck") << sale(1, 33, 1, "1.50") << "1.50|0.50|1.00|0.00|1.00" << none;
        // Each sale is rounded on its own: 0,50 + 0,50, not 33 % of 3,00 (0,99).
        QTest::newRow("33 %, two sales") << sale(1, 33, 1, "1.50") + sale(2, 33, 1, "1.50")
                                         << "3.00|1.00|2.00|0.00|2.00" << none;
        // Sums of sales already rounded: commission 0.02 + 20.00 + 0.50 = 20.52, sold 0.10 + 99.99
        // + 1.50 = 101.59.
        QTest::newRow("three percentages") << sale(1, 15, 1, "0.10") + sale(2, 20, 3, "33.33") + sale(3, 33, 1, "1.50")
                                           << "101.59|20.52|81.07|0.00|81.07" << none;
        // Goods handed back to the consignor change the stock but not the settlement: only the
        // sale of 100 counts.
        QTest::newRow("returned goods are not sold")
            << sale(1, 20, 1, "100") + "INSERT INTO qDVozvrat (ID, ID_Tovar, DateZ, Kol, Cena, NomAkt) VALUES (1, 20, 45011, 4, 100, 1);"
            << "100.00|20.00|80.00|0.00|80.00" << none;
        // 100 − 30.55 = 69.45, two pieces make 138.90 and 20 % of that is 27.78. At the receipt
        // price the sale would have come to 200.
        QTest::newRow("markdown, then a sale at the new price")
            << "INSERT INTO qDUcenka (ID, ID_Tovar, DateZ, Kol, Cena, Minus) VALUES (1, 20, 45005, 10, 100, 30.55);"
                   + sale(1, 20, 2, "69.45")
            << "138.90|27.78|111.12|0.00|111.12" << none;
        // Both the owner and the percentage change here: the sale leaves consignor 1 at 15 % and
        // reaches consignor 2 at 20 %.
        QTest::newRow("sale moved to another consignor's article")
            << sale(1, 15, 1, "100") + "UPDATE qDProdano SET ID_Tovar = 200 WHERE ID = 1;" << none
            << "100.00|20.00|80.00|0.00|80.00";
        // This update goes to DProdano and not to qDProdano as in the row above, so the totals
        // must follow a change made by either name.
        QTest::newRow("sale moved to another percentage")
            << sale(1, 15, 1, "100") + "UPDATE DProdano SET ID_Tovar = 33 WHERE ID = 1;"
            << "100.00|33.00|67.00|0.00|67.00" << none;
        QTest::newRow("sale deleted") << sale(1, 15, 1, "100") + "DELETE FROM qDProdano WHERE ID = 1;" << none << none;
        // The percentage belongs to the article, so changing it also recalculates sales already
        // made: commission falls from 20 to 15.
        QTest::newRow("percentage changed after the sale")
            << sale(1, 20, 1, "100") + "UPDATE Tovar SET Procent = 15 WHERE Id = 20;"
            << "100.00|15.00|85.00|0.00|85.00" << none;
        // A sale finds its consignor through its article and that article's card, so moving the
        // article takes the sale along at the same 20 %.
        QTest::newRow("article moved to the other consignor's card")
            << sale(1, 20, 1, "100") + "UPDATE Tovar SET Id_Card = 2 WHERE Id = 20;" << none
            << "100.00|20.00|80.00|0.00|80.00";
        // The same chain one link higher: the article stays on card 1, but the card's new owner
        // takes over its sales.
        QTest::newRow("card given to the other consignor")
            << sale(1, 20, 1, "100") + "UPDATE Card SET id_Fiz = 2 WHERE ID = 1;" << none
            << "100.00|20.00|80.00|0.00|80.00";
        QTest::newRow("payouts") << sale(1, 20, 1, "1000") + payout(1, 1, "300") + payout(2, 1, "200.55")
                                 << "1000.00|200.00|800.00|500.55|299.45" << none;
        QTest::newRow("paid in full") << sale(1, 20, 1, "1000") + payout(1, 1, "800")
                                      << "1000.00|200.00|800.00|800.00|0.00" << none;
        // A payout above the debt is accepted and the balance goes below zero: 800 − 900 = −100.
        QTest::newRow("paid more than owed") << sale(1, 20, 1, "1000") + payout(1, 1, "900")
                                             << "1000.00|200.00|800.00|900.00|-100.00" << none;
        // One UPDATE changes both sum and consignor: the old 300 must leave consignor 1 and the
        // new 100 must reach consignor 2, who has sold nothing and so stands at −100.
        QTest::newRow("payout changed and moved")
            << sale(1, 20, 1, "1000") + payout(1, 1, "300") + "UPDATE Vyplata SET Summa = 100, Id_Fiz = 2 WHERE Id = 1;"
            << "1000.00|200.00|800.00|0.00|800.00" << "0.00|0.00|0.00|100.00|-100.00";
        QTest::newRow("payout deleted") << sale(1, 20, 1, "1000") + payout(1, 1, "300") + "DELETE FROM Vyplata;"
                                        << "1000.00|200.00|800.00|0.00|800.00" << none;
    }

    // The same expected rows are checked against the kept totals, the sums over the sales, and the
    // qFizSaldo list.
    void amounts()
    {
        QFETCH(QString, sql);
        QFETCH(QString, first);
        QFETCH(QString, second);
        SchemaFixture db;
        addStore(db);
        // The "no sales" row carries no SQL to run.
        if (!sql.isEmpty())
            db.exec(sql);

        const QStringList expected = {"1|" + first, "2|" + second};
        // The kept totals are read before the recount, which corrects drifted rows and would hide
        // a wrong figure.
        QCOMPARE(inKopecks(db.rows(figures)), expected);
        QCOMPARE(inKopecks(db.rows(figuresOfSales)), expected);
        // The result counts the rows the recount had to correct, so 0 means the kept totals were
        // already right.
        QCOMPARE(TotalsRecount::run(db.connection()), 0);
        QCOMPARE(inKopecks(db.rows("SELECT Id, Prodano, Komissiya, KVyplate, Vyplacheno, Saldo FROM qFizSaldo ORDER BY Id")),
                 expected);
    }

    void eachSaleItsOwnFigures()
    {
        SchemaFixture db;
        addStore(db);
        // 3 × 0.50 at 33 % is 49.5 kopecks, rounded to 50; 10 kopecks at 15 % are 1.5, rounded to
        // 2.
        db.exec(sale(1, 33, 3, "0.50") + sale(2, 15, 1, "0.10"));
        QCOMPARE(db.rows("SELECT ID, Id_Fiz, Card_Id, Tovar_Id, Kol FROM qFizProdano ORDER BY ID"),
                 (QStringList{"1|1|1|33|3", "2|1|1|15|1"}));
        QCOMPARE(inKopecks(db.rows("SELECT ID, Summa, Komissiya, KVyplate FROM qFizProdano ORDER BY ID")),
                 (QStringList{"1|1.50|0.50|1.00", "2|0.10|0.02|0.08"}));
    }

    void aNewConsignorOwesNothing()
    {
        // No sale or payout is entered: adding the consignor alone must create the row of totals,
        // and deleting him must remove it.
        SchemaFixture db;
        db.exec("INSERT INTO Fiz (id, Name) VALUES (7, 'СИДОРОВ')");
        QCOMPARE(inKopecks(db.rows(figures)), QStringList{"7|0.00|0.00|0.00|0.00|0.00"});
        db.exec("DELETE FROM Fiz WHERE id = 7");
        QCOMPARE(inKopecks(db.rows(figures)), QStringList());
    }

    void recountRepairsDriftedSettlement()
    {
        SchemaFixture db;
        addStore(db);
        db.exec(sale(1, 20, 1, "100") + payout(1, 1, "30"));
        // Taken before the damage below, as the state the recount has to bring back.
        const QStringList right = inKopecks(db.rows(figures));
        db.exec("UPDATE FizSum SET Saldo = 0 WHERE Id_Fiz = 1; DELETE FROM FizSum WHERE Id_Fiz = 2;"
                "UPDATE TovarSum SET SumKomissiya = 0 WHERE Id_Tovar = 20");
        // One correction for each damaged row: the zeroed balance, the missing row of consignor 2,
        // and the commission total of article 20.
        QCOMPARE(TotalsRecount::run(db.connection()), 3);
        QCOMPARE(inKopecks(db.rows(figures)), right);
    }

    void payoutNumbersRunPerYear()
    {
        SchemaFixture db;
        addStore(db);
        // 45657 is 31.12.2024, 45658 is 01.01.2025.
        db.exec("INSERT INTO Vyplata (Id, Id_Fiz, DateZ, Nom, Summa) VALUES"
                " (1, 1, 45657, 1, 10), (2, 1, 45658, 1, 10), (3, 2, 45658.5, 2, 10)");
        // The year G comes from DateZ, and a time of day does not disturb it: 45658.5 is noon on 1
        // January 2025. Number 1 may therefore stand in both 2024 and 2025.
        QCOMPARE(db.rows("SELECT Id, G, Nom FROM qVyplata ORDER BY Id"),
                 (QStringList{"1|2024|1", "2|2025|1", "3|2025|2"}));
        // The server names the columns in lower case.
        QCOMPARE(db.errorOf("INSERT INTO Vyplata (Id, Id_Fiz, DateZ, Nom, Summa) VALUES (4, 2, 45700, 2, 10)").toLower(),
                 QString("Запись с таким значением уже есть: G, Nom").toLower());
        // Changing the date moves payout 1 into 2025, where payout 2 already has number 1, so an
        // update is refused just as an insert is.
        QCOMPARE(db.errorOf("UPDATE Vyplata SET DateZ = 45659 WHERE Id = 1").toLower(),
                 QString("Запись с таким значением уже есть: G, Nom").toLower());
    }

    void payoutRefusals_data()
    {
        // The order is Id, Id_Fiz, DateZ, Nom, Summa, Prim. Each row spoils one value and keeps
        // the others valid, so the refusal can only come from that one.
        QTest::addColumn<QString>("values");
        QTest::newRow("zero") << "1, 1, 45000, 1, 0, NULL";
        QTest::newRow("negative") << "1, 1, 45000, 1, -5, NULL";
        QTest::newRow("too large") << "1, 1, 45000, 1, 1000000000, NULL";
        QTest::newRow("no consignor") << "1, NULL, 45000, 1, 5, NULL";
        QTest::newRow("unknown consignor") << "1, 99, 45000, 1, 5, NULL";
        QTest::newRow("no date") << "1, 1, NULL, 1, 5, NULL";
        QTest::newRow("no number") << "1, 1, 45000, NULL, 5, NULL";
        // 101 Cyrillic letters.
        QTest::newRow("note too long") << "1, 1, 45000, 1, 5, '" + QString(101, QChar(0x416)) + "'";
    }

    void payoutRefusals()
    {
        QFETCH(QString, values);
        SchemaFixture db;
        addStore(db);
        // Any error text will do here; the wording is not compared.
        QVERIFY(!db.errorOf("INSERT INTO Vyplata (Id, Id_Fiz, DateZ, Nom, Summa, Prim) VALUES (" + values + ")").isEmpty());
        // A refused payout must leave no trace in the totals either.
        QCOMPARE(inKopecks(db.rows(figures)).first(), QString("1|0.00|0.00|0.00|0.00|0.00"));
    }

    void consignorWithPayoutsCannotBeDeleted()
    {
        SchemaFixture db;
        addStore(db);
        // The article and card of consignor 2 go first, the article before the card it refers to,
        // so that the payout alone can prevent his deletion.
        db.exec("DELETE FROM Tovar WHERE Id = 200; DELETE FROM Card WHERE ID = 2;");
        db.exec(payout(1, 2, "5"));
        QVERIFY(!db.errorOf("DELETE FROM Fiz WHERE id = 2").isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSettlements)
#include "tst_Settlements.moc"
