// Writing through datasets: post, cancel and delete to tables and to the movement views,
// the key-less Const row, only changed columns written, optimistic locking between two
// connections, and the transaction guard.
#include "Connection.h"
#include "Dataset.h"
#include "Field.h"
#include "Parameter.h"
#include "RowWriter.h"
#include "SqlError.h"
#include "TestDatabase.h"
#include "TransactionGuard.h"
#include "VelmarTestMain.h"

#include <QSignalSpy>
#include <QTest>

// Each test edits through a Dataset and then checks the tables with db->scalar(), so a value that
// changed only in the dataset's memory cannot pass for a written one.
class WriteBackTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> db;

    // Returns the dataset still closed, so that the caller can set parameters before open().
    // Without a connection argument it works on the test database's own connection.
    std::unique_ptr<Dataset> query(const QStringList &sql, Connection *connection = nullptr)
    {
        auto dataset = std::make_unique<Dataset>(connection ? connection : &db->connection());
        dataset->setObjectName(QStringLiteral("qTest"));
        dataset->setSql(sql);
        return dataset;
    }

    // Runs the action and returns the message of the SqlError it threw, or an empty string if it
    // threw none. Other exceptions pass through and fail the test.
    static QString failureOf(const std::function<void()> &action)
    {
        try {
            action();
        } catch (const SqlError &error) {
            return error.message();
        }
        return QString();
    }

private slots:
    // QtTest calls this before every test function and every data row, so each starts from the
    // same small store and may rely on its ids and counts. The new database is built before the
    // old one is released.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        db->fillSmallStore();
    }

    void appendedRowIsWrittenAndReadBack()
    {
        auto goods = query({"Select *", "From Tovar", "where Id_Card=:Id_Card"});
        // No goods belong to card 3 yet, so the appended row is row 0 and the only one after the
        // post.
        goods->paramByName("Id_Card")->setValue(3);
        goods->open();
        // Attached before append(), so the count of 1 covers append and post together: posting
        // must not announce the row a second time.
        QSignalSpy inserted(goods.get(), &Dataset::rowInserted);
        goods->append();
        QCOMPARE(goods->state(), Dataset::State::Insert);
        QCOMPARE(goods->currentRow(), 0);
        goods->fieldByName("Id_Card")->setValue(3);
        goods->fieldByName("Id_Predmet")->setValue(2);
        goods->fieldByName("Kol1")->setAsString("4");
        goods->post();

        QCOMPARE(goods->state(), Dataset::State::Browse);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(goods->recordCount(), 1);
        // The key the database gave comes back into the snapshot.
        QCOMPARE(goods->fieldByName("Id")->asInteger(), 4);
        QCOMPARE(db->scalar("SELECT Kol1 FROM Tovar WHERE Id = 4").toInt(), 4);
    }

    void cancelledAppendWritesNothing()
    {
        auto cities = query({"Select *", "From Gorod", "Order By Name"});
        cities->open();
        // Moves to row 1, so that the check after cancel() shows a return to the row left, not
        // merely to the first one.
        cities->next();
        cities->append();
        cities->fieldByName("Name")->setValue("ТВЕРЬ");
        cities->cancel();
        QCOMPARE(cities->state(), Dataset::State::Browse);
        QCOMPARE(cities->currentRow(), 1);
        QCOMPARE(cities->recordCount(), 3);
        QCOMPARE(db->scalar("SELECT count(*) FROM Gorod").toInt(), 3);
    }

    void editOfAnEmptyDatasetStartsANewRecord()
    {
        auto makers = query({"Select *", "From Proiz", "Order By Name"});
        makers->open();
        // Proiz has no rows at this point, so there is no record to edit and the dataset has to go
        // to Insert instead.
        makers->edit();
        QCOMPARE(makers->state(), Dataset::State::Insert);
        makers->fieldByName("Name")->setValue("ЗАВОД");
        makers->post();
        QCOMPARE(db->scalar("SELECT Name FROM Proiz").toString(), QString("ЗАВОД"));
    }

    void cancelledEditRestoresTheRecord()
    {
        auto cities = query({"Select *", "From Gorod", "Order By Name"});
        cities->open();
        cities->edit();
        cities->fieldByName("Name")->setValue("ТВЕРЬ");
        // The field shows the pending value before any post; cancel() then has to bring back the
        // one that was read.
        QCOMPARE(cities->fieldByName("Name")->asString(), QString("ТВЕРЬ"));
        cities->cancel();
        QCOMPARE(cities->fieldByName("Name")->asString(), QString("АБАКАН"));
        QCOMPARE(db->scalar("SELECT Name FROM Gorod WHERE id = 2").toString(), QString("АБАКАН"));
    }

    void postWritesOnlyChangedColumns()
    {
        // Collects one row for each write of Fiz.Name. A trigger AFTER UPDATE OF Name fires when
        // the UPDATE lists that column, even if the value stays the same, so an empty table proves
        // that the statement left Name out.
        db->exec("CREATE TABLE NameWrites (n INTEGER)");
        if (db->onServer())
            db->exec("CREATE FUNCTION fiz_name_written() RETURNS trigger LANGUAGE plpgsql AS "
                     "$$ BEGIN INSERT INTO NameWrites VALUES (1); RETURN NULL; END $$;"
                     "CREATE TRIGGER FizNameWritten AFTER UPDATE OF Name ON Fiz "
                     "FOR EACH ROW EXECUTE FUNCTION fiz_name_written()");
        else
            db->exec("CREATE TRIGGER FizNameWritten AFTER UPDATE OF Name ON Fiz BEGIN "
                     "INSERT INTO NameWrites VALUES (1); END;");
        auto persons = query({"Select * ", "From Fiz", "Order By Name"});
        persons->open();
        persons->edit();
        persons->fieldByName("Dom")->setValue("7");
        // Assigning a field its own value must not count as a change; otherwise Name would join
        // Dom in the UPDATE and the trigger would fire.
        persons->fieldByName("Name")->setValue(persons->fieldByName("Name")->value()); // same value
        persons->post();
        QCOMPARE(db->scalar("SELECT Dom FROM Fiz WHERE id = 1").toString(), QString("7"));
        QCOMPARE(db->scalar("SELECT count(*) FROM NameWrites").toInt(), 0);
    }

    void changedKeyIsWrittenAndFollowed()
    {
        auto card = query({"Select *", "from Card", "Where Id=:Id"});
        card->paramByName("Id")->setValue(3);
        card->open();
        card->edit();
        // The row still has key 3 in the database until the post, so the update must look for the
        // old key while writing 30. Field names are found whatever their case: this sets ID and
        // the check below reads Id.
        card->fieldByName("ID")->setValue(30);
        card->post();
        QCOMPARE(card->fieldByName("Id")->asInteger(), 30);
        QCOMPARE(db->scalar("SELECT count(*) FROM Card WHERE ID = 30").toInt(), 1);

        // A second change of the same record still finds it.
        card->edit();
        // The date is stored as a day number: 1 July 2023 is 108 days after 15 March, which is
        // 45000, hence 45108.
        card->fieldByName("DateV")->setValue(QDate(2023, 7, 1));
        card->post();
        QCOMPARE(db->scalar("SELECT DateV FROM Card WHERE ID = 30").toDouble(), 45108.0);
    }

    void refusedPostStaysEditingAndCanBeCorrected()
    {
        auto persons = query({"Select * ", "From Fiz", "Order By Name"});
        persons->open();
        // The ~ in a display label shows as a space in the message expected below.
        persons->fieldByName("Pasp_N")->setDisplayLabel("Номер~паспорта");
        persons->edit();
        persons->fieldByName("Pasp_N")->setValue("1234567"); // longer than six
        const QString failure = failureOf([&] { persons->post(); });
        QCOMPARE(failure, QString("Текст длиннее 6 знаков: Номер паспорта"));
        // A refused post must keep both the Edit state and the typed value, so that the user can
        // correct the text and post again without retyping the record.
        QCOMPARE(persons->state(), Dataset::State::Edit);
        QCOMPARE(persons->fieldByName("Pasp_N")->asString(), QString("1234567"));

        persons->fieldByName("Pasp_N")->setValue("765432");
        persons->post();
        QCOMPARE(db->scalar("SELECT Pasp_N FROM Fiz WHERE id = 1").toString(), QString("765432"));
    }

    // length() stops at a NUL, so such a text would pass the length checks cut short.
    void textWithNulIsRefusedBeforeWriting()
    {
        auto persons = query({"Select * ", "From Fiz", "Order By Name"});
        persons->open();
        const QString before = persons->fieldByName("Name")->asString();
        persons->edit();
        // 67 characters in all: six letters, the NUL and sixty more. A length() that stops at the
        // NUL would count only six.
        persons->fieldByName("Name")->setValue(QString("ИВАНОВ") + QChar(0) + QString(60, QChar(0x0416)));
        const QString failure = failureOf([&] { persons->post(); });
        // The column as the engine spells it.
        QVERIFY2(failure.compare("Текст содержит недопустимый знак (код 0): Name", Qt::CaseInsensitive) == 0,
                 qPrintable(failure));
        // The refusal has to come before anything is written: the stored name is still the old
        // one, and cancel() brings it back in the dataset.
        QCOMPARE(persons->state(), Dataset::State::Edit);
        QCOMPARE(db->scalar("SELECT Name FROM Fiz WHERE id = 1").toString(), before);
        persons->cancel();
        QCOMPARE(persons->fieldByName("Name")->asString(), before);
    }

    void movingPostsThePendingEdit()
    {
        auto cities = query({"Select *", "From Gorod", "Order By Name"});
        cities->open();
        cities->edit();
        cities->fieldByName("Name")->setValue("АБАКАН-2");
        // next() has to post the pending edit before it leaves the row. post() is not called here,
        // so the value found in the table can only come from the move.
        cities->next();
        QCOMPARE(cities->state(), Dataset::State::Browse);
        QCOMPARE(db->scalar("SELECT Name FROM Gorod WHERE id = 2").toString(), QString("АБАКАН-2"));
    }

    void deleteRemovesTheRecordAndMovesToTheNext()
    {
        auto streets = query({"Select *", "From Street", "Order By Name"});
        streets->open();
        // The last row has no successor, so after the delete the cursor has to settle on the row
        // before it, ЛЕНИНА.
        streets->last(); // СОВЕТСКАЯ, referred to by nobody
        QSignalSpy deleted(streets.get(), &Dataset::afterDelete);
        streets->deleteRecord();
        QCOMPARE(deleted.count(), 1);
        QCOMPARE(streets->recordCount(), 2);
        QCOMPARE(streets->fieldByName("Name")->asString(), QString("ЛЕНИНА"));
        QVERIFY(db->scalar("SELECT ID FROM Street WHERE ID = 1").isNull());
    }

    void refusedDeleteKeepsTheRecord()
    {
        auto cities = query({"Select *", "From Gorod", "Order By Name"});
        cities->open();
        // Other records refer to this city, so the foreign key refuses the delete. The row must
        // then stay in the dataset, with the cursor still on it.
        cities->locate("Name", "ЯРОСЛАВЛЬ");
        const QString failure = failureOf([&] { cities->deleteRecord(); });
        QCOMPARE(failure, QString("Запись нельзя удалить: на неё ссылаются другие записи."));
        QCOMPARE(cities->recordCount(), 3);
        QCOMPARE(cities->fieldByName("Name")->asString(), QString("ЯРОСЛАВЛЬ"));
        QCOMPARE(db->scalar("SELECT count(*) FROM Gorod").toInt(), 3);
    }

    void movementsAreWrittenThroughTheirViews_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("derived"); // the view's computed column
        QTest::addColumn<double>("derivedValue");
        // The derived values follow from what the test enters: Kol 3 times Cena 100 is 300 for
        // sales and returns, and Cena 100 with Minus 10 is 90 for markdowns.
        QTest::newRow("sales") << "qDProdano" << "DProdano" << "pKolCena" << 300.0;
        QTest::newRow("returns") << "qDVozvrat" << "DVozvrat" << "vKolCena" << 300.0;
        QTest::newRow("markdowns") << "qDUcenka" << "DUcenka" << "CenaPosle" << 90.0;
    }

    void movementsAreWrittenThroughTheirViews()
    {
        QFETCH(QString, view);
        QFETCH(QString, table);
        QFETCH(QString, derived);
        QFETCH(double, derivedValue);
        // Goods 2 have no movements in any of the three views, so the appended row is the only one
        // and the dataset is empty again after the delete.
        auto movements = query({"Select *", "from " + view, "where Id_Tovar=:ID_Tovar"});
        movements->paramByName("ID_Tovar")->setValue(2);
        movements->open();
        QVERIFY(movements->isEmpty());

        movements->append();
        // A fixed ID lets the checks find the same row in the underlying table, past the view.
        movements->fieldByName("ID")->setValue(10);
        movements->fieldByName("ID_Tovar")->setValue(2);
        movements->fieldByName("DateZ")->setValue(QDate(2023, 8, 1));
        movements->fieldByName("Kol")->setValue(3);
        movements->fieldByName("Cena")->setValue(100);
        // Minus is set only for markdowns, whose derived price depends on it.
        if (view == "qDUcenka")
            movements->fieldByName("Minus")->setValue(10);
        // The test never sets the derived column, so its value can be there only if post() reads
        // the row back after writing it.
        movements->post();
        QCOMPARE(movements->fieldByName(derived)->asFloat(), derivedValue); // read back from the view
        QCOMPARE(db->scalar(QString("SELECT Kol FROM %1 WHERE ID = 10").arg(table)).toInt(), 3);

        // Editing straight after the post also checks that the row read back is good enough to
        // find the record again, for this update and for the delete that follows.
        movements->edit();
        movements->fieldByName("Kol")->setValue(1);
        movements->post();
        QCOMPARE(db->scalar(QString("SELECT Kol FROM %1 WHERE ID = 10").arg(table)).toInt(), 1);

        movements->deleteRecord();
        QVERIFY(movements->isEmpty());
        QCOMPARE(db->scalar(QString("SELECT count(*) FROM %1 WHERE ID = 10").arg(table)).toInt(), 0);
    }

    void keylessConstRowIsWrittenByItsRowId()
    {
        // A second row whose RefreshCard stays 1. Const has no key, so an update that did not
        // single out one row would clear the flag here as well.
        db->exec("INSERT INTO Const (Predpriyatie, RefreshCard) VALUES ('ВТОРАЯ СТРОКА', 1)");
        auto constants = query({"Select *", "From Const"});
        constants->open();
        constants->edit();
        constants->fieldByName("RefreshCard")->setAsBoolean(false);
        constants->fieldByName("Tovar_Kol1")->setValue(5);
        constants->post();
        // Picks the other row by its Predpriyatie being different; a row where that column is NULL
        // would not satisfy <>.
        const QString first = "FROM Const WHERE Predpriyatie <> 'ВТОРАЯ СТРОКА'";
        QCOMPARE(db->scalar("SELECT RefreshCard " + first).toInt(), 0);
        QCOMPARE(db->scalar("SELECT Tovar_Kol1 " + first).toInt(), 5);
        QCOMPARE(db->scalar("SELECT RefreshCard FROM Const WHERE Predpriyatie = 'ВТОРАЯ СТРОКА'").toInt(), 1);

        // The same record can be changed again from the snapshot it left.
        constants->edit();
        constants->fieldByName("Buhgalter")->setValue("СИДОРОВА");
        constants->post();
        QCOMPARE(db->scalar("SELECT Buhgalter " + first).toString(), QString("СИДОРОВА"));
    }

    // Two running copies of the program: each connection reads a snapshot, the other one
    // writes the same row, and the first one's save must fail instead of overwriting.
    void conflictingWriteFailsAndKeepsEditing_data()
    {
        QTest::addColumn<QStringList>("sql");
        QTest::addColumn<QString>("otherWrite");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        const QStringList cities{"Select *", "From Gorod", "Order By Name"};
        const QStringList sales{"Select *", "from qDProdano", "where Id_Tovar=1"};
        const QStringList constants{"Select *", "From Const"};
        // The rows cover a table with a key, a view and a table without a key. In the view and
        // Const rows the other connection changes a different column from the one edited here, so
        // a change anywhere in the record counts as a conflict, not only one in the same field.
        QTest::newRow("table, changed") << cities << "UPDATE Gorod SET Name = 'АБАКАН-2' WHERE id = 2"
                                        << "Name" << RowWriter::changedMessage();
        QTest::newRow("table, deleted") << cities << "DELETE FROM Gorod WHERE id = 2"
                                        << "Name" << RowWriter::deletedMessage();
        QTest::newRow("view, changed") << sales << "UPDATE DProdano SET Cena = 90 WHERE ID = 1"
                                       << "Kol" << RowWriter::changedMessage();
        QTest::newRow("view, deleted") << sales << "DELETE FROM DProdano WHERE ID = 1"
                                       << "Kol" << RowWriter::deletedMessage();
        QTest::newRow("key-less row, changed") << constants << "UPDATE Const SET Buhgalter = 'X'"
                                               << "Tovaroved" << RowWriter::changedMessage();
    }

    void conflictingWriteFailsAndKeepsEditing()
    {
        QFETCH(QStringList, sql);
        QFETCH(QString, otherWrite);
        QFETCH(QString, field);
        QFETCH(QString, message);
        auto mine = query(sql);
        mine->open();
        // Kept as read at open(), to be compared after cancel().
        const QVariant before = mine->fieldByName(field)->value();

        Connection other;
        other.open(db->path());
        // This write falls between open() and edit(). The post must therefore compare with what
        // open() read; a snapshot taken at edit() by reading the row again would miss the
        // conflict.
        other.execute(otherWrite);

        mine->edit();
        // The number 3 suits every data row, since a text field such as Name also reads back as
        // the integer 3.
        mine->fieldByName(field)->setValue(3);
        QCOMPARE(failureOf([&] { mine->post(); }), message);
        // The failed save must not throw away the user's input: the dataset is still editing and
        // still holds the 3.
        QCOMPARE(mine->state(), Dataset::State::Edit);
        QCOMPARE(mine->fieldByName(field)->asInteger(), 3);

        mine->cancel();
        // Cancel returns to the values this dataset had read, not to those the other connection
        // wrote. They appear only after a reopen.
        QCOMPARE(mine->fieldByName(field)->value(), before);
        // The failure must not leave a transaction open on the connection, where it would take in
        // later writes.
        QVERIFY(!db->connection().inTransaction());
    }

    void conflictingDeleteFails()
    {
        auto cities = query({"Select *", "From Gorod", "Order By Name"});
        cities->open(); // АБАКАН first
        Connection other;
        other.open(db->path());
        other.execute("UPDATE Gorod SET Name = 'АБАКАН-2' WHERE id = 2");
        // Deleting makes the same comparison as saving: a record that someone has changed since it
        // was read is not deleted on the strength of old values, and all three cities remain.
        QCOMPARE(failureOf([&] { cities->deleteRecord(); }), RowWriter::changedMessage());
        QCOMPARE(db->scalar("SELECT count(*) FROM Gorod").toInt(), 3);
    }

    void snapshotIsCurrentAfterReopen()
    {
        auto cities = query({"Select *", "From Gorod", "Order By Name"});
        cities->open();
        Connection other;
        other.open(db->path());
        other.execute("UPDATE Gorod SET Name = 'АБАКАН-2' WHERE id = 2");
        // Reopening reads the rows again, so the other connection's АБАКАН-2 becomes the basis for
        // comparison and the following post is no conflict.
        cities->close();
        cities->open();
        cities->edit();
        cities->fieldByName("Name")->setValue("АБАКАН-3");
        cities->post();
        QCOMPARE(db->scalar("SELECT Name FROM Gorod WHERE id = 2").toString(), QString("АБАКАН-3"));
    }

    void guardCommitsAtTheEndOfItsScope()
    {
        {
            // The guard has no explicit commit call here: leaving the block normally destroys it,
            // and that ends the transaction and keeps the row.
            TransactionGuard guard(db->connection());
            db->exec("INSERT INTO Proiz (id, Name) VALUES (1, 'ЗАВОД')");
            QVERIFY(db->connection().inTransaction());
        }
        QVERIFY(!db->connection().inTransaction());
        QCOMPARE(db->scalar("SELECT count(*) FROM Proiz").toInt(), 1);
    }

    void guardRollsBackWhenAnExceptionLeaves()
    {
        try {
            TransactionGuard guard(db->connection());
            db->exec("INSERT INTO Proiz (id, Name) VALUES (1, 'ЗАВОД')");
            // The repeated id 1 throws, and the exception leaves the guard's scope. The first
            // insert was valid but belongs to the same transaction, so it has to go too and the
            // count is 0.
            db->exec("INSERT INTO Proiz (id, Name) VALUES (1, 'ДУБЛЬ')");
        } catch (const SqlError &) {
        }
        QVERIFY(!db->connection().inTransaction());
        QCOMPARE(db->scalar("SELECT count(*) FROM Proiz").toInt(), 0);
    }

    void innerGuardRollsBackOnlyItsOwnPart()
    {
        {
            TransactionGuard outer(db->connection());
            db->exec("INSERT INTO Proiz (id, Name) VALUES (1, 'ЗАВОД')");
            try {
                // A guard opened inside another one covers only the work done since its own start.
                // The exception is caught within the outer scope, so ФАБРИКА is undone while the
                // outer guard ends normally and commits ЗАВОД.
                TransactionGuard inner(db->connection());
                db->exec("INSERT INTO Proiz (id, Name) VALUES (2, 'ФАБРИКА')");
                throw SqlError("отказ");
            } catch (const SqlError &) {
            }
        }
        QCOMPARE(db->scalar("SELECT count(*) FROM Proiz").toInt(), 1);
        // Shows that the surviving row is the outer guard's, which the count alone would not.
        QCOMPARE(db->scalar("SELECT id FROM Proiz").toInt(), 1);
    }
};

VELMAR_GUILESS_TEST_MAIN(WriteBackTest)
#include "tst_writeback.moc"
