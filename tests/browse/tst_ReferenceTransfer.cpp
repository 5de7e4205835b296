/*
 * Drives a list frame over a small database to check two things: moving the references of one
 * record onto another, and paging through the tables that depend on a record. A test fills its
 * rows, gets an opened frame from listOf(), then either transfer() clicks through the transfer or
 * browseDependents() pages the modal window. Rows go in before listOf(), which opens the dataset,
 * and the answers to modal windows are set before the click that brings them up. Outcomes are read
 * back by separate queries, so they show what reached the database and not what the frame has
 * loaded.
 */
#include "ApplicationComponents.h"
#include "BrowseFixture.h"
#include "VelmarTestMain.h"
#include "CaptionGroupBox.h"
#include "DataGrid.h"
#include "DataSource.h"
#include "GridLayoutFile.h"
#include "Dataset.h"
#include "Field.h"
#include "Modals.h"
#include "SchemaNames.h"
#include "StatusPanelBar.h"
#include "TDMSprav.h"
#include "TFrameM.h"
#include "TfRefInfo.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>

using Boxes = QList<Modals::Box>;

// What the dependent-data window showed at one table.
struct Listing
{
    // The first three texts come from the group box title and from panels 1 and 0 of the window's
    // status bar.
    QString caption;
    QString position;
    QString rowCount;
    // Read together with the texts, before the step to the next table, so they describe the same
    // table.
    bool nextEnabled;
    bool priorEnabled;
    QStringList titles;
};

// The helpers are static and keep nothing between calls; a test's state lives in its own fixture
// and in what Modals has recorded. Qt Test fills a table from each slot ending in _data and runs
// the slot of the same name once per row.
class TestReferenceTransfer : public QObject
{
    Q_OBJECT

private slots:

    void transferFreesTheSource_data();
    void transferFreesTheSource();
    void duplicateConsignorTakesPayoutsAlong();
    void failureStopsAtItsStatement_data();
    void failureStopsAtItsStatement();
    void keysLeaveTheMode_data();
    void keysLeaveTheMode();
    void dependentDataStepsThroughTheTables();
    void masterWithOneTableHasNoSteps();
    void suppliedLayoutsNameColumnsOfTheirListings();

private:
    // Cities 1 МОСКВА, 2 ТВЕРЬ, 3 КЛИН; МОСКВА has a person, two streets and the constants.
    static void addCityReferences(BrowseFixture &fx);
    // Hands back a frame whose dataset is already open, so rows inserted afterwards are not in its
    // list.
    static TFrameM *listOf(BrowseFixture &fx, Dataset *dataSet, const QString &dialogName);
    static void locate(Dataset *dataSet, const QString &name);
    static void transfer(TFrameM *frame, const QString &source, const QString &target);
    static QString scalar(BrowseFixture &fx, const QString &select);
    static QString referencesTo(BrowseFixture &fx);
    static QList<Listing> browseDependents(BrowseFixture &fx, TFrameM *frame, int steps);
    static QStringList titles(const DataGrid *grid);
};

// Gives city 1 a reference from each of its dependent tables, two of them from Street, so that one
// statement of a transfer has to move more than one row.
void TestReferenceTransfer::addCityReferences(BrowseFixture &fx)
{
    fx.addCities();
    // The streets go in before the person is pointed at street 1.
    fx.execAll({"INSERT INTO Street (ID, Id_Gorod, Name) VALUES (1, 1, 'АРБАТ'), (2, 1, 'ТВЕРСКАЯ')",
                "UPDATE Fiz SET ID_Street = 1 WHERE id = 1", "UPDATE Const SET Fiz_ID_Gorod = 1"});
}

// Prepares what the frame finds by name, the record dialog and the dependent-data window, then
// hosts the frame and opens the dataset last, when name and columns are already in place.
TFrameM *TestReferenceTransfer::listOf(BrowseFixture &fx, Dataset *dataSet, const QString &dialogName)
{
    new ListDialog(dialogName, dataSet);
    auto *info = new TfRefInfo;
    // The layout section fRefInfog1 used by the tests below is this name followed by the grid's
    // name, g1.
    info->setObjectName("fRefInfo");
    ApplicationComponents::add(info);
    TFrameM *frame = fx.hostFrame(dataSet);
    // The frame finds its record dialog by this text, so it has to equal the name given to
    // ListDialog above.
    frame->NameForm->setText(dialogName);
    // These titles and their order reappear in the message boxes, as in "Наименование: МОСКВА"
    // followed by "Код: 1".
    frame->_g->setColumns({{"Name", 20, "Наименование", false}, {"id", 5, "Код", false}});
    dataSet->open();
    return frame;
}

void TestReferenceTransfer::locate(Dataset *dataSet, const QString &name)
{
    // QVERIFY returns from this helper alone: after a failed search the caller runs on, with the
    // test already marked as failed.
    QVERIFY(dataSet->locate("Name", name));
}

// Remembers the source, moves away and onto the target (so the row changes even when
// they are the same), transfers; every question answered yes.
void TestReferenceTransfer::transfer(TFrameM *frame, const QString &source, const QString &target)
{
    // Set before the first click, because the boxes are modal and the click does not return until
    // they are answered. The answer stays in force for the deletions that tests make afterwards.
    Modals::answerEveryBox(QMessageBox::Yes);
    locate(frame->dataSet(), source);
    frame->_Navigator->click(frame->_ID, frame->_ID);
    // The city list is sorted by name, so МОСКВА lies between КЛИН and ТВЕРЬ; going to both ends
    // guarantees a change of row even when the target is МОСКВА again.
    frame->dataSet()->first();
    frame->dataSet()->last();
    locate(frame->dataSet(), target);
    // The button becomes enabled on a change of row within the mode, so this also proves that the
    // first click started the mode.
    QVERIFY(frame->_UpdateID->isEnabled());
    frame->_Navigator->click(frame->_UpdateID, frame->_UpdateID);
}

// Runs the select through a Dataset of its own, which leaves the cursor of the frame's list where
// it was. The select must yield a row, since the first field is read without a check for the end;
// the callers pass aggregates or scalar subqueries, which give exactly one.
QString TestReferenceTransfer::scalar(BrowseFixture &fx, const QString &select)
{
    Dataset query(fx.dm()->ADOConnection1);
    query.setSql({select});
    query.open();
    return query.field(0)->asString();
}

// The city each reference points to: person, streets in id order, constants.
QString TestReferenceTransfer::referencesTo(BrowseFixture &fx)
{
    // Gives for example "1/1,1/1" before a transfer and "3/3,3/3" after moving everything to city
    // 3. The inner ordered select fixes the order of the streets. A NULL in one of the three parts
    // would make the whole text NULL, because || passes NULL on.
    return scalar(fx, "Select (Select ID_Gorod From Fiz Where id = 1) || '/' "
                      "|| (Select group_concat(Id_Gorod, ',') From (Select Id_Gorod From Street Order By ID) As t) "
                      "|| '/' || (Select Fiz_ID_Gorod From Const)");
}

void TestReferenceTransfer::transferFreesTheSource_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("targetText");
    QTest::addColumn<QString>("references");
    QTest::addColumn<QString>("citiesLeft");
    // All four references go from 1 to 3; nothing points to МОСКВА any more, so the delete at the
    // end of the test removes it.
    QTest::newRow("onto another city") << "КЛИН" << "Наименование: КЛИН\nКод: 3" << "3/3,3/3" << "ТВЕРЬ,КЛИН";
    // The references are rewritten with the value they had, so МОСКВА is still in use and the
    // delete leaves three cities.
    QTest::newRow("onto the same city") << "МОСКВА" << "Наименование: МОСКВА\nКод: 1" << "1/1,1/1"
                                        << "МОСКВА,ТВЕРЬ,КЛИН";
}

void TestReferenceTransfer::transferFreesTheSource()
{
    QFETCH(QString, target);
    QFETCH(QString, targetText);
    QFETCH(QString, references);
    QFETCH(QString, citiesLeft);
    BrowseFixture fx;
    addCityReferences(fx);
    TFrameM *frame = listOf(fx, fx.dm()->qGorod, "fGorod");

    transfer(frame, "МОСКВА", target);

    // RecordText() separates its lines with \r, while the text recorded from the boxes has \n.
    const QString source = "\n***\nНаименование: МОСКВА\nКод: 1\n***";
    const Boxes boxes = Modals::boxes();
    // In order: the question about the source, the request to pick a target, the question naming
    // both records, and the report of success. A wrong count ends the test here, before the list
    // is indexed.
    QCOMPARE(boxes.size(), 4);
    QCOMPARE(boxes[0].caption, QStringLiteral("Подтверждение переноса ссылок"));
    QCOMPARE(boxes[0].icon, QMessageBox::Question);
    QCOMPARE(boxes[0].text, "Вы действительно хотите перенести ссылки с записи?" + source);
    QCOMPARE(boxes[1].text, QStringLiteral("Теперь необходимо указать запись,\nна которую следует перенести ссылки."));
    QCOMPARE(boxes[2].caption, QStringLiteral("Подтверждение переноса ссылок"));
    QCOMPARE(boxes[2].text, "Вы действительно хотите перенести ссылки?\nC" + source + "\n\nна\n***\n" + targetText
                                + "\n***");
    QCOMPARE(boxes[3].text,
             QStringLiteral("Ссылки перенесены успешно!\nЖелательно обновить все данные:\nСервис/Обновить все"));
    QCOMPARE(referencesTo(fx), references);
    // A successful transfer leaves the mode by itself, and the button that carries it out goes
    // back to disabled.
    QVERIFY(!frame->transferMode());
    QVERIFY(!frame->_UpdateID->isEnabled());

    // The frame's delete leans on the database's own checks.
    locate(fx.dm()->qGorod, "МОСКВА");
    // The question before deleting is answered by the Yes that transfer() set.
    frame->_Navigator->click(frame->_D, frame->_D);
    QCOMPARE(scalar(fx, "Select group_concat(Name, ',') From (Select Name From Gorod Order By id) As t"), citiesLeft);
}

// A consignor entered twice: the cards and the payouts of the duplicate move onto the
// one kept, with what was sold and paid, and the duplicate can then be deleted.
void TestReferenceTransfer::duplicateConsignorTakesPayoutsAlong()
{
    BrowseFixture fx;
    // Rows are inserted from parent to child: person, card, goods, then sale and payout. Person 1
    // has sold for 100 and been paid 30, person 2 has sold for 50 and been paid 10.
    fx.execAll({"INSERT INTO Fiz (id, Name) VALUES (1, 'ИВАНОВ И.И.'), (2, 'ИВАНОВ И. И.')",
                "INSERT INTO Card (ID, id_Fiz, DateZ) VALUES (1, 1, 46000), (2, 2, 46001)",
                "INSERT INTO Tovar (Id, Id_Card, ID_EdIzm, Kol1, Cena1, Procent) VALUES (1, 1, 1, 1, 100, 20), "
                "(2, 2, 1, 1, 50, 20)",
                "INSERT INTO DProdano (ID, ID_Tovar, DateZ, Kol, Cena) VALUES (1, 1, 46002, 1, 100), (2, 2, 46003, 1, 50)",
                "INSERT INTO Vyplata (Id, Id_Fiz, DateZ, Nom, Summa) VALUES (1, 1, 46004, 1, 30), (2, 2, 46005, 2, 10)"});
    TFrameM *frame = listOf(fx, fx.dm()->qFiz, "fFiz");

    transfer(frame, "ИВАНОВ И. И.", "ИВАНОВ И.И.");

    // The same four boxes as for a city, so no statement failed on the way.
    QCOMPARE(Modals::boxes().size(), 4);
    QCOMPARE(scalar(fx, "Select group_concat(Id_Fiz, ',') From (Select Id_Fiz From Vyplata Order By Id) As t"),
             QStringLiteral("1,1"));
    QCOMPARE(scalar(fx, "Select group_concat(id_Fiz, ',') From (Select id_Fiz From Card Order By ID) As t"),
             QStringLiteral("1,1"));
    // FizSum is queried after the transfer, so its figures are computed from the moved rows.
    Dataset settlements(fx.dm()->ADOConnection1);
    settlements.setSql({"Select Id_Fiz, Prodano, Vyplacheno, Saldo", "From FizSum Order By Id_Fiz"});
    settlements.open();
    QStringList figures;
    for (; !settlements.eof(); settlements.next())
        figures << QString::asprintf("%d:%.2f/%.2f/%.2f", settlements.field(0)->asInteger(), settlements.field(1)->asFloat(),
                                     settlements.field(2)->asFloat(), settlements.field(3)->asFloat());
    // Person 1 now has sales of 100 + 50 = 150 and payouts of 30 + 10 = 40. With Procent at 20, 80
    // percent of 150 is 120, and 120 - 40 leaves 80. The duplicate keeps a line of zeros, since
    // its row in Fiz still exists.
    QCOMPARE(figures.join(' '), QStringLiteral("1:150.00/40.00/80.00 2:0.00/0.00/0.00"));
    // After the transfer the list stands on the target, so the duplicate has to be found again
    // before it is deleted.
    locate(fx.dm()->qFiz, "ИВАНОВ И. И.");
    frame->_Navigator->click(frame->_D, frame->_D);
    // No order is needed in this select, as a single person should remain.
    QCOMPARE(scalar(fx, "Select group_concat(Name, ',') From Fiz"), QStringLiteral("ИВАНОВ И.И."));
}

// Both rows break the update of Street, the second dependent table, so that one statement has
// already run and one is still waiting when the error comes.
void TestReferenceTransfer::failureStopsAtItsStatement_data()
{
    QTest::addColumn<QString>("breakSecond");
    QTest::addColumn<QString>("breakSecondOnServer");
    QTest::addColumn<QString>("statement");
    QTest::newRow("the database refuses")
        << "CREATE TRIGGER NoStreetMoves BEFORE UPDATE ON Street BEGIN SELECT RAISE(ABORT, 'нельзя'); END"
        << "CREATE FUNCTION no_street_moves() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE 'нельзя'; END $$;"
           "CREATE TRIGGER NoStreetMoves BEFORE UPDATE ON Street FOR EACH ROW EXECUTE FUNCTION no_street_moves()"
        << "Update [Street]\nSet [Id_Gorod]=3\nwhere [Id_Gorod]=1";
    // The column name contains a closing bracket. The expected statement doubles it, so the rest
    // of the text stays inside the quoted identifier: the database reports an unknown column and
    // the DELETE within the name is never run.
    const QString badColumn = "UPDATE \"References\" SET Id_Master = 'Id_Gorod]; DELETE FROM Fiz; --' WHERE Detail = 'Street'";
    QTest::newRow("a column the table does not have")
        << badColumn << QString(badColumn).replace("\"References\"", "\"references\"")
        << "Update [Street]\nSet [Id_Gorod]]; DELETE FROM Fiz; --]=3\nwhere [Id_Gorod]]; DELETE FROM Fiz; --]=1";
}

// Persons, streets and constants are the city's three dependent tables, in that order.
void TestReferenceTransfer::failureStopsAtItsStatement()
{
    QFETCH(QString, breakSecond);
    QFETCH(QString, breakSecondOnServer);
    QFETCH(QString, statement);
    // The text of the break tells the rows apart: the trigger row begins with CREATE, the changed
    // column with UPDATE.
    if (PgTestDatabase::serverChosen() && breakSecond.startsWith("UPDATE"))
        QSKIP("the server keeps no order of rows: the changed References row comes last, and the transfer's order with it");
    BrowseFixture fx;
    addCityReferences(fx);
    // Done before the frame exists, so the transfer meets the trigger or the changed References
    // row from the start.
    fx.exec(PgTestDatabase::serverChosen() ? breakSecondOnServer : breakSecond);
    TFrameM *frame = listOf(fx, fx.dm()->qGorod, "fGorod");

    transfer(frame, "МОСКВА", "КЛИН");

    // The error box shows the failed statement as it was built, and it is the last box: no report
    // of success follows.
    QCOMPARE(Modals::boxes().last().text, "Что-то Вы не то делаете!\nИли Select неправильный:\n" + statement);
    // The person had moved to 3 before the error and stays there, the streets keep 1, and the
    // constants were not reached. The transfer does not undo earlier statements.
    QCOMPARE(referencesTo(fx), QStringLiteral("3/1,1/1"));
    QVERIFY(!frame->transferMode());
}

void TestReferenceTransfer::keysLeaveTheMode_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Esc") << int(Qt::Key_Escape);
    QTest::newRow("F5") << int(Qt::Key_F5);
}

void TestReferenceTransfer::keysLeaveTheMode()
{
    QFETCH(int, key);
    BrowseFixture fx;
    addCityReferences(fx);
    TFrameM *frame = listOf(fx, fx.dm()->qGorod, "fGorod");
    locate(fx.dm()->qGorod, "ТВЕРЬ");
    Modals::answerEveryBox(QMessageBox::Yes);

    // Only the first half of a transfer: the source is remembered, no target is confirmed.
    frame->_Navigator->click(frame->_ID, frame->_ID);

    QVERIFY(frame->transferMode());
    // ТВЕРЬ has id 2.
    QCOMPARE(frame->sourceId(), QStringLiteral("2"));
    QCOMPARE(frame->_g->color(), QColor(255, 0, 0));
    QCOMPARE(frame->_g->fontColor(), QColor(255, 255, 255));
    QCOMPARE(frame->_sb->text(3), QStringLiteral("Для выхода из данного режима, нажмите Esc."));

    QTest::keyClick(frame->_g, Qt::Key(key));

    QVERIFY(!frame->transferMode());
    // Panel 3 carried the hint about Esc and is blank once the mode is left.
    QCOMPARE(frame->_sb->text(3), QString());
    QCOMPARE(frame->_g->fontColor(), QApplication::palette().color(QPalette::Text));
    // Leaving the mode changes nothing in the database.
    QCOMPARE(referencesTo(fx), QStringLiteral("1/1,1/1"));
}

// Goes by the model's column numbers, so a header section dragged elsewhere would not alter the
// order.
QStringList TestReferenceTransfer::titles(const DataGrid *grid)
{
    QStringList result;
    for (int column = 0; column < grid->model()->columnCount(); ++column)
        result << grid->model()->headerData(column, Qt::Horizontal).toString();
    return result;
}

// Opens the window from the list, notes what it shows, presses Далее steps times, closes.
QList<Listing> TestReferenceTransfer::browseDependents(BrowseFixture &, TFrameM *frame, int steps)
{
    QList<Listing> seen;
    // The window is modal, so everything done inside it goes into this callback, installed before
    // the click that opens it. The callback holds local variables by reference and is meant for
    // that one click.
    Modals::onEveryDialog([&](QDialog *dialog) {
        auto *info = qobject_cast<TfRefInfo *>(dialog);
        // Takes steps + 1 listings: with steps at 2 it notes tables 0, 1 and 2 and presses the
        // button after the first two.
        for (int step = 0; step <= steps; ++step) {
            seen << Listing{info->gb1->title(), info->sb1->text(1), info->sb1->text(0), info->bNext->isEnabled(),
                            info->bPrior->isEnabled(), titles(info->g1)};
            if (step < steps)
                info->bNext->click();
        }
        // Without this the window would stay open and the click on _Info would not return.
        info->bClose->click();
    });
    frame->_Navigator->click(frame->_Info, frame->_Info);
    return seen;
}

void TestReferenceTransfer::dependentDataStepsThroughTheTables()
{
    BrowseFixture fx;
    addCityReferences(fx);
    // QFile::open() creates a file but no folders, so refIni has to exist first.
    QDir(fx.appDir()).mkdir("refIni");
    // The file is named after the dependent table and its column that refers to the master.
    QFile layout(fx.appDir() + "/refIni/Street_Id_Gorod.ini");
    QVERIFY(layout.open(QIODevice::WriteOnly));
    // An entry holds the field, its width in characters, its title and a T or F flag. One entry
    // means that the Street listing shows one column.
    layout.write("[fRefInfog1]\nName=20;;Улица;;T\n");
    // Closing flushes the text to disk before the window reads it.
    layout.close();
    TFrameM *frame = listOf(fx, fx.dm()->qGorod, "fGorod");
    locate(fx.dm()->qGorod, "МОСКВА");

    const QList<Listing> seen = browseDependents(fx, frame, 2);

    QCOMPARE(seen.size(), 3);
    QCOMPARE(seen[0].caption, QStringLiteral("Физические лица (Fiz)"));
    QCOMPARE(seen[0].position, QStringLiteral("Зависимые таблицы: 1 из 3"));
    QCOMPARE(seen[0].rowCount, QStringLiteral("Кол-во записей: 1"));
    // The first table has nothing before it, the last nothing after it; the middle one allows both
    // directions.
    QVERIFY(seen[0].nextEnabled && !seen[0].priorEnabled);
    // Columns without a label are titled by their names, which the server spells in lower case.
    const QStringList titles{"id", "Name", "DR", "Pasp_S", "Pasp_N", "Kogda", "Id_Kem", "ID_Gorod", "ID_Street", "Dom", "Kv"};
    QCOMPARE(seen[0].titles.join(',').toLower(), titles.join(',').toLower());
    if (!PgTestDatabase::serverChosen())
        QCOMPARE(seen[0].titles, titles);
    QCOMPARE(seen[1].caption, QStringLiteral("Улицы (Street)"));
    QCOMPARE(seen[1].position, QStringLiteral("Зависимые таблицы: 2 из 3"));
    QCOMPARE(seen[1].rowCount, QStringLiteral("Кол-во записей: 2"));
    QVERIFY(seen[1].nextEnabled && seen[1].priorEnabled);
    // The title comes from the file written above, whereas Fiz has no layout file here and shows
    // all its columns.
    QCOMPARE(seen[1].titles, QStringList({"Улица"}));
    QCOMPARE(seen[2].caption, QStringLiteral("Константы (Const)"));
    QCOMPARE(seen[2].position, QStringLiteral("Зависимые таблицы: 3 из 3"));
    QVERIFY(!seen[2].nextEnabled && seen[2].priorEnabled);
    QVERIFY(Modals::boxes().isEmpty());
}

void TestReferenceTransfer::masterWithOneTableHasNoSteps()
{
    BrowseFixture fx;
    fx.execAll({"INSERT INTO Kem (id, Name) VALUES (1, 'ОВД')",
                "INSERT INTO Fiz (id, Name, Id_Kem) VALUES (5, 'ПЕТРОВ', 1)"});
    TFrameM *frame = listOf(fx, fx.dm()->qKem, "fKem");

    // Zero steps: the single listing is noted and the window closed. No search is needed first,
    // since the only Kem record is current after opening.
    const QList<Listing> seen = browseDependents(fx, frame, 0);

    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].caption, QStringLiteral("Физические лица (Fiz)"));
    QCOMPARE(seen[0].position, QStringLiteral("Зависимые таблицы: 1 из 1"));
    QCOMPARE(seen[0].rowCount, QStringLiteral("Кол-во записей: 1"));
    QVERIFY(!seen[0].nextEnabled && !seen[0].priorEnabled);
}

// Every row of References has its layout file among the program's files, and the file
// shows only columns that its listing yields.
void TestReferenceTransfer::suppliedLayoutsNameColumnsOfTheirListings()
{
    BrowseFixture fx;
    // QFINDTESTDATA gives an empty string when the folder is not found.
    const QString folder = QFINDTESTDATA("../../dist/refIni");
    QVERIFY(!folder.isEmpty());
    Dataset *refs = fx.dm()->qReferences;
    refs->open();
    for (refs->first(); !refs->eof(); refs->next()) {
        const QString detail = refs->fieldByName("Detail")->asString();
        const QString idMaster = refs->fieldByName("Id_Master")->asString();
        const QString detailSql = refs->fieldByName("DetailSQL")->asString();
        // A row may supply its own select in DetailSQL; when that is empty, the listing is the
        // dependent table itself. Either form goes to hasColumn() below.
        const QString source = detailSql.isEmpty() ? detail : detailSql;
        // For Street and Id_Gorod this gives Street_Id_Gorod.ini.
        const QString fileName = folder + "/" + detail + "_" + idMaster + ".ini";
        const GridLayoutFile::Loaded loaded = GridLayoutFile::load(fileName, "fRefInfog1");
        // The file name is the failure message, as the loop stops at the first row that does not
        // hold and would not otherwise say which.
        QVERIFY2(loaded.found && loaded.error.isEmpty(), qPrintable(fileName));
        for (const GridColumn &column : loaded.columns) {
            QVERIFY2(SchemaNames::hasColumn(fx.dm()->ADOConnection1, source, column.fieldName),
                     qPrintable(source + "." + column.fieldName));
            QVERIFY(!column.title.isEmpty());
        }
    }
}

VELMAR_TEST_MAIN(TestReferenceTransfer)
#include "tst_ReferenceTransfer.moc"
