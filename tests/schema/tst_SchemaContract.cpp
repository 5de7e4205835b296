// What the database file promises the program: its refusals, its reference
// descriptions, the movement views edited through, and the parameterised views.
#include "SchemaFixture.h"

#include "Connection.h"
#include "DatabaseFactory.h"
#include "SqlError.h"
#include "VelmarTestMain.h"

#include <QtTest>

// Runs SQL against a small store and compares the returned rows, or the text of the refusal, with
// literal answers. Each test builds its own SchemaFixture, adds the cards and articles it needs,
// then writes and reads through tables, movement views or report views, so no test depends on
// another. Rows come back as text with the columns joined by "|". The same tests serve a database
// file and a server store, and onServer() picks the branch where the two differ in catalogue,
// version or exception.
class TestSchemaContract : public QObject
{
    Q_OBJECT

private slots:
    // A row is one statement that has to fail and the text its error has to contain. The
    // statements aim at the records with id 1 that the test body and the fixture put in, so
    // changing those ids changes what is being refused.
    void refusesWhatTheStoreMustNotHold_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("message");

        QTest::newRow("delete of a referenced city") << "DELETE FROM Gorod WHERE id = 1"
                                                     << "Запись нельзя удалить: на неё ссылаются другие записи.";
        // The refusal depends on the sale that the test body writes for article 1; without that
        // sale nothing would refer to the article.
        QTest::newRow("delete of an article with sales") << "DELETE FROM Tovar WHERE Id = 1"
                                                         << "Запись нельзя удалить: на неё ссылаются другие записи.";
        // Article 99 is never added. The insert goes through the view, so this also shows that a
        // broken link met behind a view is reported with the same message.
        QTest::newRow("sale of a missing article")
            << "INSERT INTO qDProdano VALUES (9, 99, 45001, 1, 1, NULL)"
            << "Запись ссылается на запись справочника или документа, которой нет в базе данных.";
        // 51 letters is one past the limit. The letter is Cyrillic and takes two bytes in UTF-8,
        // so the value has 51 characters but 102 bytes, while the message speaks of characters.
        QTest::newRow("name longer than 50")
            << QString("UPDATE Fiz SET Name = '%1' WHERE id = 1").arg(QString(51, QChar(0x0416)))
            << "Текст длиннее 50 знаков: Name";
        QTest::newRow("passport number of 7") << "UPDATE Fiz SET Pasp_N = '1234567' WHERE id = 1"
                                              << "Текст длиннее 6 знаков: Pasp_N";
        // SQLite integers have no fixed width, so 40000 would be stored as it is unless the schema
        // itself keeps the column to 16 bits.
        QTest::newRow("flat beyond 16 bits") << "UPDATE Fiz SET Kv = 40000 WHERE id = 1"
                                             << "Значение вне допустимых пределов (от -32768 до 32767): Kv";
        QTest::newRow("yes/no other than 0 or 1") << "UPDATE Const SET RefreshCard = 2"
                                                  << "Допускается только «да» или «нет»: RefreshCard";
        QTest::newRow("percentage above 100") << "UPDATE Const SET Tovar_Procent = 101"
                                              << "Значение вне допустимых пределов (от 1 до 100): Tovar_Procent";
        // Card 1 is already there from addCard(1), so the repeated ID is the reason for the
        // refusal; the person and the date given are acceptable.
        QTest::newRow("duplicate key") << "INSERT INTO Card (ID, id_Fiz, DateZ) VALUES (1, 1, 45000)"
                                       << "Запись с таким значением уже есть: ID";
        QTest::newRow("text in a number column") << "UPDATE Tovar SET Kol1 = 'много' WHERE Id = 1"
                                                 << "Ожидается целое число: Kol1";
    }

    // A refusal has two sides here: the error says why, and the people and article quantities read
    // before the statement are the same after it.
    void refusesWhatTheStoreMustNotHold()
    {
        QFETCH(QString, statement);
        QFETCH(QString, message);
        SchemaFixture db;
        db.addCard(1);
        db.addArticle(1, 1, 1, 10);
        // The values are given by position: ID, article, date, quantity, price and a last column
        // left NULL. This sale is what makes article 1 impossible to delete.
        db.exec("INSERT INTO qDProdano VALUES (1, 1, 45001, 1, 10, NULL)");
        const auto held = [&db] { return db.rows("SELECT * FROM Fiz") + db.rows("SELECT Id, Kol1 FROM Tovar"); };
        const QStringList before = held();

        // The server names columns in lower case, and cannot name the column of a literal
        // it cannot read as a number.
        const QString expected = db.onServer() && message.startsWith("Ожидается") ? message.section(':', 0, 0) : message;
        QVERIFY2(db.errorOf(statement).contains(expected, Qt::CaseInsensitive), qPrintable(db.errorOf(statement)));
        QCOMPARE(held(), before);
    }

    // Every link of the schema has its description, so that the reference tools move
    // and list all of a record's dependants.
    static QStringList linksOf(SchemaFixture &db)
    {
        // The table that holds the key (conrelid) is the detail and the one it points to
        // (confrelid) is the master. conkey[1] takes the first column of the key, which describes
        // a link fully while links have one column. The visibility test keeps out tables of
        // schemas that are not on the search path.
        if (db.onServer())
            return db.rows("SELECT m.relname, d.relname, lower(a.attname) FROM pg_constraint c "
                           "JOIN pg_class d ON d.oid = c.conrelid JOIN pg_class m ON m.oid = c.confrelid "
                           "JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = c.conkey[1] "
                           "WHERE c.contype = 'f' AND pg_table_is_visible(d.oid)");
        QStringList links;
        // SQLite lists foreign keys table by table, so the detail's name comes from this loop and
        // not from the row. Its own internal tables are skipped by their sqlite prefix.
        for (const QString &table : db.rows("SELECT name FROM sqlite_master WHERE type = 'table' "
                                            "AND name NOT LIKE 'sqlite%' ORDER BY name")) {
            for (const QString &row : db.rows(QString("SELECT \"table\", \"from\" FROM pragma_foreign_key_list('%1')").arg(table)))
                links << row.section('|', 0, 0).toLower() + "|" + table.toLower() + "|" + row.section('|', 1, 1).toLower();
        }
        return links;
    }

    // Both lists are in lower case and sorted, so they are compared whole: a link without a
    // description fails, and so does a description without a link or one entered twice.
    void everyLinkIsDescribed()
    {
        SchemaFixture db;
        QStringList links = linksOf(db);
        QStringList described;
        for (const QString &row : db.rows("SELECT lower(Master), lower(Detail), lower(Id_Master) FROM [References]"))
            described << row;
        links.sort();
        described.sort();
        QCOMPARE(described, links);
        QCOMPARE(db.value("SELECT count(*) FROM [References] WHERE coalesce(DetailRus, '') = ''").toInt(), 0);
    }

    // Nothing is added to the store first, so these are the rows that creating a database puts in.
    void newDatabaseHoldsItsConstants()
    {
        SchemaFixture db;
        // The join also proves that the default unit exists, since a dangling Tovar_Id_EdIzm would
        // give no row. The percentage is held to its range and not to a value, so the default may
        // change without breaking the test.
        QCOMPARE(db.rows("SELECT c.Tovar_Kol1, c.RefreshCard, e.Name, c.Tovar_Procent BETWEEN 1 AND 100 "
                         "FROM Const c JOIN EdIzm e ON e.id = c.Tovar_Id_EdIzm"),
                 QStringList{"1|1|ШТ|1"});
        // Counted separately because the inner join above would hide a second row whose unit is
        // missing.
        QCOMPARE(db.value("SELECT count(*) FROM Const").toInt(), 1);
        const QString version = db.onServer() ? "SELECT version FROM SchemaVersion" : "PRAGMA user_version";
        QCOMPARE(db.value(version).toInt(), Connection::schemaVersion);
    }

    // The three inserts write the same movement, ID 5 of article 1 with quantity 2 at price 10, so
    // one expected line serves the three tables. Returns add an act number and markdowns a
    // reduction, which that line leaves out.
    void movementViewsAreEditedThrough_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("update");
        QTest::addColumn<QString>("table");

        QTest::newRow("sales") << "qDProdano" << "INSERT INTO qDProdano (ID, ID_Tovar, DateZ, Kol, Cena) VALUES (5, 1, 45001, 2, 10)"
                               << "UPDATE qDProdano SET Kol = 1, Cena = 9.5 WHERE ID = 5" << "DProdano";
        QTest::newRow("returns") << "qDVozvrat" << "INSERT INTO qDVozvrat (ID, ID_Tovar, DateZ, Kol, Cena, NomAkt) VALUES (5, 1, 45001, 2, 10, 3)"
                                 << "UPDATE qDVozvrat SET Kol = 1, Cena = 9.5 WHERE ID = 5" << "DVozvrat";
        QTest::newRow("markdowns") << "qDUcenka" << "INSERT INTO qDUcenka (ID, ID_Tovar, DateZ, Kol, Cena, Minus) VALUES (5, 1, 45001, 2, 10, 1)"
                                   << "UPDATE qDUcenka SET Kol = 1, Cena = 9.5 WHERE ID = 5" << "DUcenka";
    }

    // Writing and reading take opposite sides: the insert and the delete go through the view and
    // are checked in the table, and the update is read back through the view. A view trigger that
    // drops or swaps a column shows up as a different row.
    void movementViewsAreEditedThrough()
    {
        QFETCH(QString, view);
        QFETCH(QString, insert);
        QFETCH(QString, update);
        QFETCH(QString, table);
        SchemaFixture db;
        db.addCard(1);
        db.addArticle(1, 1, 5, 10);

        db.exec(insert);
        QCOMPARE(db.rows(QString("SELECT ID, ID_Tovar, DateZ, Kol, Cena FROM %1").arg(table)),
                 QStringList{"5|1|45001.0|2|10.0"});
        db.exec(update);
        QCOMPARE(db.rows(QString("SELECT Kol, Cena FROM %1 WHERE ID = 5").arg(view)), QStringList{"1|9.5"});
        db.exec(QString("DELETE FROM %1 WHERE ID = 5").arg(view));
        QCOMPARE(db.value(QString("SELECT count(*) FROM %1").arg(table)).toInt(), 0);
    }

    // Dates are day numbers whose fraction is the time of day. 46022.9 is 21:36 on 31 December
    // 2025; rounded up to a whole day it would become 46023 and fall into 2026.
    void actYearIsTheYearOfItsDate_data()
    {
        QTest::addColumn<double>("date");
        QTest::addColumn<int>("year");
        QTest::newRow("31 December 2025") << 46022.0 << 2025;
        QTest::newRow("1 January 2026") << 46023.0 << 2026;
        QTest::newRow("31 December 2025, evening") << 46022.9 << 2025;
    }

    // The insert gives only a number and a date, so the year read from the view has to be derived
    // from the date. The format keeps one decimal, which carries the evening time into the
    // statement.
    void actYearIsTheYearOfItsDate()
    {
        QFETCH(double, date);
        QFETCH(int, year);
        SchemaFixture db;
        db.exec(QString("INSERT INTO AktUcenka (Id, Nom, DateZ) VALUES (1, 1, %1)").arg(date, 0, 'f', 1));
        QCOMPARE(db.value("SELECT G FROM qAktUcenka").toInt(), year);
    }

    void markdownActShowsTheMarkdownsOfItsDay()
    {
        SchemaFixture db;
        db.addCard(1);
        db.addArticle(1, 1, 2, 100);
        db.addArticle(2, 1, 1, 50);
        // Two markdowns fall on day 45010 and one on 45011. The act for 45010 must show 2 * 10 =
        // 20 and 1 * 5 = 5, and leave out the later markdown of article 1.
        db.exec("INSERT INTO qDUcenka VALUES (1, 1, 45010, 2, 100, 10, NULL);"
                "INSERT INTO qDUcenka VALUES (2, 2, 45010, 1, 50, 5, NULL);"
                "INSERT INTO qDUcenka VALUES (3, 1, 45011, 2, 90, 10, NULL)");
        const QString sql = "SELECT Card_Id, Card_DateZ, Card_Name, Name, ID, SumUcenki FROM rAktUcenka";
        QCOMPARE(db.rows(sql, {{"pDate", 45010.0}}),
                 (QStringList{"1|45000.0|ИВАНОВ И.И.|ПАЛЬТО|1|20.0", "1|45000.0|ИВАНОВ И.И.|ПАЛЬТО|2|5.0"}));
        // 15 March 2023 is day 45000, the date of the card and not of a markdown, so the act goes
        // by the day of the markdown. It also shows that a QDate is accepted as a parameter as
        // well as a day number.
        QCOMPARE(db.rows(sql, {{"pDate", QDate(2023, 3, 15)}}).size(), 0);
        QCOMPARE(db.rows(sql).size(), 0); // no date: no rows, no error
    }

    // The period chooses cards by their own date, not sales by theirs: both sales are dated 45003,
    // after the period ends, and still count.
    void goodsReportsTakeTheCardsOfThePeriod()
    {
        SchemaFixture db;
        db.addCard(1);
        db.addCard(2);
        db.addCard(3);
        // Card 1 keeps its date 45000, so the three cards stand on consecutive days. A period of
        // 45000 to 45001 takes both its end days and leaves card 3 out.
        db.exec("UPDATE Card SET DateZ = 45001 WHERE ID = 2; UPDATE Card SET DateZ = 45002 WHERE ID = 3");
        db.addArticle(1, 1, 2, 100);
        db.addArticle(2, 2, 1, 50.5);
        db.addArticle(3, 3, 1, 10);
        db.exec("INSERT INTO qDProdano VALUES (1, 1, 45003, 2, 100, NULL);"
                "INSERT INTO qDProdano VALUES (2, 2, 45003, 1, 50.5, NULL)");
        const QVariantMap period{{"pDate1", 45000.0}, {"pDate2", 45001.0}};

        // The commission is 20 % here: 200 sold gives 40 and leaves 160 to pay, 50.5 gives 10.1
        // and leaves 40.4. Both articles are sold out, so their stock is 0.
        QCOMPARE(db.rows("SELECT Card_Id, Tovar_Id, SumPKolCena, KolTek, Komissiya, KVyplate FROM rTO", period),
                 (QStringList{"1|1|200.0|0|40.0|160.0", "2|2|50.5|0|10.1|40.4"}));
        QCOMPARE(db.rows("SELECT Card_Id, Articles, Kol1Cena1, SumPKolCena, Komissiya FROM rTOSum", period),
                 (QStringList{"1|1|200.0|200.0|40.0", "2|1|50.5|50.5|10.1"}));
        // A period whose start is after its end holds no day, and gives no rows instead of an
        // error.
        QCOMPARE(db.rows("SELECT Card_Id FROM rTO", {{"pDate1", 45001.0}, {"pDate2", 45000.0}}).size(), 0);
    }

    // The view has to offer Id_Card and Kol1Cena1 under these names for the join to work. Equal
    // bounds take the single day 45000, and the amount is 3 * 10 = 30.
    void receiptQueryJoinsItsCards()
    {
        SchemaFixture db;
        db.addCard(1);
        db.addArticle(1, 1, 3, 10);
        QCOMPARE(db.rows("SELECT qTovar.Id_Card, qTovar.Kol1Cena1 FROM qTovar, Card "
                         "WHERE (qTovar.Id_Card = Card.Id) AND (Card.DateZ Between 45000 and 45000)"),
                 QStringList{"1|30.0"});
    }

    // The query has no ORDER BY, so the order has to come from the view itself.
    void goodsOfACardComeInNameOrder()
    {
        SchemaFixture db;
        db.addCard(1);
        db.exec("INSERT INTO Predmet (id, Name) VALUES (2, 'БРЮКИ'), (3, 'ЯЩИК')");
        db.addArticle(1, 1, 1, 10);
        db.addArticle(2, 1, 1, 10);
        db.addArticle(3, 1, 1, 10);
        // The names are given against the ids: article 3 gets the first name, article 2 keeps the
        // middle one and article 1 gets the last. Rows in id order would therefore fail.
        db.exec("UPDATE Tovar SET Id_Predmet = 3 WHERE Id = 1; UPDATE Tovar SET Id_Predmet = 2 WHERE Id = 3");
        QCOMPARE(db.rows("Select Id, Name from qTovarTek Where Id_Card = 1"),
                 (QStringList{"3|БРЮКИ", "2|ПАЛЬТО", "1|ЯЩИК"}));
    }

    // The fixture's store already exists at this path or address, so creating a new one there has
    // to throw. The exception type differs between server and file, and the card counted
    // afterwards shows that the refusal came before anything was cleared.
    void factoryNeverOverwritesAStore()
    {
        SchemaFixture db;
        db.addCard(1);
        if (db.onServer())
            QVERIFY_THROWS_EXCEPTION(SqlError, DatabaseFactory::createOnServer(db.path()));
        else
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, DatabaseFactory::createEmpty(db.path()));
        QCOMPARE(db.value("SELECT count(*) FROM Card").toInt(), 1);
    }
};

VELMAR_GUILESS_TEST_MAIN(TestSchemaContract)
#include "tst_SchemaContract.moc"
