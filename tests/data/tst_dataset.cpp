// Reading through datasets: opening, parameters, fields and their conversions, moving,
// finding, filtering, bookmarks, data-source notifications and the scratch-query protocol.
#include "DataSource.h"
#include "Dataset.h"
#include "Field.h"
#include "Parameter.h"
#include "SqlError.h"
#include "TestDatabase.h"
#include "VelmarTestMain.h"

#include <QLocale>
#include <QSignalSpy>
#include <QTest>

// Exercises Dataset together with its fields, parameters, bookmarks, filters and DataSource
// signals against a small sample store. Qt Test runs each private slot as a test, except the
// fixture slots and those ending in _data, which supply rows to the test of the same name. A new
// database is built before every test function and every data row, so a test may write freely
// without affecting the next. Tests get a closed dataset from a shared helper, open it, and
// compare its rows or its row:bof:eof position with literal expectations that depend on the sample
// records and on the Russian locale.
class DatasetTest : public QObject
{
    Q_OBJECT

private:
    // Replaced by init() before each test. Datasets keep a pointer to its connection, so they must
    // stay local to a test and be gone before the next replacement.
    std::unique_ptr<TestDatabase> db;

    // Returns the dataset still closed, so a caller can declare fields, fill parameters or set a
    // filter before open().
    std::unique_ptr<Dataset> query(const QStringList &sql)
    {
        auto dataset = std::make_unique<Dataset>(&db->connection());
        dataset->setObjectName(QStringLiteral("qTest"));
        dataset->setSql(sql);
        return dataset;
    }

    // Reads each row by index through valueAt(), so the current row does not move and position
    // checks can follow. A null comes out as an empty string, and with no rows the name is not
    // looked up at all.
    static QStringList column(const Dataset &dataset, const QString &name)
    {
        QStringList values;
        for (int row = 0; row < dataset.recordCount(); ++row)
            values << dataset.fieldByName(name)->valueAt(row).toString();
        return values;
    }

    // Packs the row and both end flags into one string so that a single comparison covers them:
    // "0:1:0" is the first row with bof set, "-1:1:1" an empty dataset.
    static QString position(const Dataset &dataset)
    {
        return QStringLiteral("%1:%2:%3").arg(dataset.currentRow()).arg(int(dataset.bof())).arg(int(dataset.eof()));
    }

private slots:
    // Runs once before all tests. The decimal comma and the rouble sign expected further down rely
    // on this default locale, which every plainly constructed QLocale picks up.
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    }

    // Qt Test calls this before each test function and again for each data row, so ids such as 9
    // can be inserted by several tests without clashing.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        db->fillSmallStore();
    }

    void openTakesSnapshotThatIgnoresLaterWrites()
    {
        auto streets = query({"Select *", "From Street", "Order By Name"});
        QCOMPARE(streets->state(), Dataset::State::Inactive);
        streets->open();
        QCOMPARE(streets->state(), Dataset::State::Browse);
        QCOMPARE(column(*streets, "Name"), QStringList({"КИРОВА", "ЛЕНИНА", "СОВЕТСКАЯ"}));

        // АРБАТ sorts before the three streets already read, so the reopened dataset must start on
        // it, while the open one must still count 3.
        db->exec("INSERT INTO Street (ID, Id_Gorod, Name) VALUES (9, 1, 'АРБАТ')");
        QCOMPARE(streets->recordCount(), 3);
        streets->close();
        // A closed dataset still hands out its field, which then reads as null instead of
        // throwing.
        QVERIFY(streets->fieldByName("Name")->isNull());
        streets->open();
        QCOMPARE(streets->fieldByName("name")->asString(), QString("АРБАТ"));
    }

    void failedOpenStaysClosedWithTheDatabaseMessage()
    {
        auto missing = query({"Select *", "from qNoSuchView"});
        try {
            missing->open();
            QFAIL("opened a missing source");
        } catch (const SqlError &error) {
            // (the server names it in lower case)
            QVERIFY2(error.message().contains("qNoSuchView", Qt::CaseInsensitive), qPrintable(error.message()));
        }
        // The exception must not leave the dataset half open: its state is the one it had before
        // open().
        QCOMPARE(missing->state(), Dataset::State::Inactive);
    }

    // In SQL a comparison with NULL is not true for any row, so an unset :ID_Gorod gives an empty
    // result and not an error. The Parameter pointer is fetched once and stays usable through the
    // later closings and openings.
    void nullParameterGivesEmptyResult()
    {
        auto streets = query({"Select * ", "From Street", "Where Id_Gorod=:ID_Gorod", "Order By Name"});
        Parameter *city = streets->paramByName("id_gorod");
        QVERIFY(city->isNull());
        streets->open();
        QVERIFY(streets->isEmpty());
        QCOMPARE(position(*streets), QString("-1:1:1"));

        // The dataset is closed before each new value, and the next open() runs the statement with
        // it: city 1 gives two streets, city 3 gives one.
        streets->close();
        city->setValue(1); // a text parameter given a whole number, as the handlers do
        streets->open();
        QCOMPARE(column(*streets, "Name"), QStringList({"КИРОВА", "СОВЕТСКАЯ"}));

        streets->close();
        city->setValue(QStringLiteral("3"));
        streets->open();
        QCOMPARE(column(*streets, "Name"), QStringList({"ЛЕНИНА"}));
    }

    // The statement text holds no :pDate, so the parameter has to be declared by hand with
    // addParam(). The saved query sees its value while it runs: null gives no rows, 4 May 2023
    // gives one.
    void parametersOfSavedQueriesReachParam()
    {
        auto act = query({"Select *", "from rAktUcenka"});
        act->addParam("pDate", FieldType::Date);
        act->open();
        QVERIFY(act->isEmpty());
        act->close();
        act->paramByName("PDATE")->setValue(QDate(2023, 5, 4));
        act->open();
        QCOMPARE(act->recordCount(), 1);
        QCOMPARE(act->fieldByName("Card_Id")->asInteger(), 1);
        // The connection holds the values only for the run; left there, they could be answered to
        // a later statement.
        QVERIFY(db->connection().statementParams().isEmpty());
    }

    void missingParameterOrFieldIsAnError()
    {
        auto cards = query({"Select *", "from Card"});
        // The text has no :Id, so there is no parameter to return; the lookup throws and does not
        // create one.
        QVERIFY_THROWS_EXCEPTION(SqlError, cards->paramByName("Id"));
        cards->open();
        QVERIFY_THROWS_EXCEPTION(SqlError, cards->fieldByName("NoSuchColumn"));
        // Compares pointers: both spellings must lead to the same Field object, not to two equal
        // ones.
        QCOMPARE(cards->fieldByName("id_fiz"), cards->fieldByName("ID_FIZ"));
    }

    void columnTypesFollowTheSchema_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("name");
        QTest::addColumn<FieldType>("type");
        // One record is enough here, since these rows check the type given to the column and not
        // its value.
        const QString goods = "from qTovarTek Where Id_Card=1";
        QTest::newRow("key") << goods << "Id" << FieldType::Integer;
        QTest::newRow("text") << goods << "Name" << FieldType::String;
        QTest::newRow("real") << goods << "Procent" << FieldType::Float;
        QTest::newRow("money") << goods << "Cena1" << FieldType::Currency;
        QTest::newRow("derived amount") << goods << "Kol1Cena1" << FieldType::Currency;
        QTest::newRow("expression") << goods << "KolTek" << FieldType::Integer;
        QTest::newRow("date") << "from qCardGrid" << "DateV" << FieldType::Date;
        // No card has an ID below zero, so there is no value to take a type from and Date has to
        // come from the schema.
        QTest::newRow("empty result keeps schema type") << "from Card where ID < 0" << "DateZ" << FieldType::Date;
    }

    void columnTypesFollowTheSchema()
    {
        QFETCH(QString, sql);
        QFETCH(QString, name);
        QFETCH(FieldType, type);
        auto dataset = query({"Select *", sql});
        dataset->open();
        QCOMPARE(dataset->fieldByName(name)->dataType(), type);
    }

    // Fields added before open() replace the automatic set, in the order they were added. Anything
    // else in the result cannot be reached, and findField() answers null for it where
    // fieldByName() would throw.
    void declaredFieldsAreTheOnlyFields()
    {
        auto sales = query({"Select *", "from qDProdano", "where Id_Tovar=1"});
        sales->addField("DateZ", FieldType::Date, "Дата продажи", 12);
        sales->addField("ID", FieldType::Integer, QString(), 10, false);
        sales->open();
        QCOMPARE(sales->fieldCount(), 2);
        QVERIFY(!sales->findField("Kol"));
        QCOMPARE(sales->field(0)->displayLabel(), QString("Дата продажи"));
        QCOMPARE(sales->field(0)->displayWidth(), 12);
        // The label was passed as an empty QString, so the field falls back to its own name.
        QCOMPARE(sales->field(1)->displayLabel(), QString("ID"));
        QVERIFY(!sales->field(1)->isVisible());
        QCOMPARE(sales->field(0)->value(), QVariant(QDate(2023, 4, 14)));

        // A declared field that the result does not contain makes open() throw, and the dataset
        // stays closed.
        auto broken = query({"Select *", "from qDProdano"});
        broken->addField("NoSuchColumn", FieldType::String);
        QVERIFY_THROWS_EXCEPTION(SqlError, broken->open());
        QVERIFY(!broken->isActive());
    }

    void fieldReadsConvert_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("asString");
        QTest::addColumn<int>("asInteger");
        QTest::addColumn<double>("asFloat");
        QTest::newRow("integer") << "Kv" << "12" << 12 << 12.0;
        QTest::newRow("digits in text") << "Pasp_N" << "123456" << 123456 << 123456.0;
        // A date read as a number is a count of days from 30.12.1899, so 11.06.1968 gives 25000.
        QTest::newRow("date") << "DR" << "11.06.1968" << 25000 << 25000.0;
        QTest::newRow("null reads as empty and zero") << "Kogda" << "" << 0 << 0.0;
    }

    void fieldReadsConvert()
    {
        QFETCH(QString, name);
        // The order puts the person with id 1 first, and open() stands on the first record, so all
        // the expected values belong to that one person.
        auto persons = query({"Select *", "From Fiz", "Order By id"});
        persons->open();
        const Field *field = persons->fieldByName(name);
        QTEST(field->asString(), "asString");
        QTEST(field->asInteger(), "asInteger");
        QTEST(field->asFloat(), "asFloat");
    }

    void fieldWritesConvert_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QString>("asString"); // "!" when the value is refused
        QTest::newRow("integer from text") << "Tovar" << "Kol1" << QVariant(" 7 ") << "7";
        QTest::newRow("integer refuses letters") << "Tovar" << "Kol1" << QVariant("семь") << "!";
        // Empty text is not a failed conversion: it makes the field null, which the test also
        // checks through isNull().
        QTest::newRow("empty text clears a number") << "Tovar" << "Kol1" << QVariant("") << "";
        // Comma and dot are both accepted on input, but text always comes back with the locale's
        // comma.
        QTest::newRow("comma decimal") << "Tovar" << "Procent" << QVariant("12,5") << "12,5";
        QTest::newRow("dot decimal") << "Tovar" << "Procent" << QVariant("12.5") << "12,5";
        // The grouping space is dropped on input, and asString() does not pad to kopecks: "1
        // 234,50" comes back as "1234,5".
        QTest::newRow("grouped money") << "Tovar" << "Cena1" << QVariant("1 234,50") << "1234,5";
        QTest::newRow("real refuses letters") << "Tovar" << "Cena1" << QVariant("x") << "!";
        QTest::newRow("date from text") << "Card" << "DateZ" << QVariant("01.02.2003") << "01.02.2003";
        QTest::newRow("date from QDate") << "Card" << "DateZ" << QVariant(QDate(2003, 2, 1)) << "01.02.2003";
        // The time part survives in a date field and is shown when there is one; the plain dates
        // above come back without it.
        QTest::newRow("date with time") << "Card" << "DateZ" << QVariant(QDateTime(QDate(2003, 2, 1), QTime(12, 30)))
                                        << "01.02.2003 12:30:00";
        // February has no 31st day; the value is refused, not rolled over into March.
        QTest::newRow("impossible date") << "Card" << "DateZ" << QVariant("31.02.2003") << "!";
    }

    void fieldWritesConvert()
    {
        QFETCH(QString, table);
        QFETCH(QString, name);
        QFETCH(QVariant, input);
        QFETCH(QString, asString);
        auto dataset = query({"Select *", "From " + table});
        dataset->open();
        // A value is set here only after edit(), which needs a current record, so each table named
        // in the data must have at least one row. The edit is not posted, as only the conversion
        // is under test.
        dataset->edit();
        Field *field = dataset->fieldByName(name);
        if (asString == "!") {
            QVERIFY_THROWS_EXCEPTION(SqlError, field->setValue(input));
            return;
        }
        field->setValue(input);
        QCOMPARE(field->asString(), asString);
        // Null and empty text must go together: only the row that clears the number expects an
        // empty string.
        QCOMPARE(field->isNull(), asString.isEmpty());
    }

    // The text for editing is bare digits with two decimals, while the text for display adds the
    // currency sign of the default locale; U+20BD is the rouble sign.
    void moneyShowsInRoubles()
    {
        auto goods = query({"Select *", "From Tovar", "Where Id=2"});
        goods->open();
        const Field *price = goods->fieldByName("Cena1");
        QCOMPARE(price->editText(), QString("5000,00"));
        QCOMPARE(price->displayText(), QLocale().toCurrencyString(5000.0));
        QVERIFY(price->displayText().contains(QChar(0x20bd)));
    }

    void movingSetsBofAndEof_data()
    {
        QTest::addColumn<int>("cards");
        QTest::addColumn<QString>("moves");
        QTest::addColumn<QStringList>("positions"); // row:bof:eof after opening and each move
        // Reaching an end is not the same as passing it. The second N lands on row 2 with eof
        // still clear, and the third stays there and sets it; P mirrors this with bof at row 0. L
        // and F set their flag at once.
        QTest::newRow("three") << 3 << "NNNPPPLF"
                               << QStringList{"0:1:0", "1:0:0", "2:0:0", "2:0:1", "1:0:0", "0:0:0",
                                              "0:1:0", "2:0:1", "0:1:0"};
        // With a single row the number stays 0 and only the flags change: N swaps bof for eof, and
        // P swaps them back.
        QTest::newRow("one") << 1 << "NPL" << QStringList{"0:1:0", "0:0:1", "0:1:0", "0:0:1"};
        QTest::newRow("none") << 0 << "NPLF" << QStringList{"-1:1:1", "-1:1:1", "-1:1:1", "-1:1:1", "-1:1:1"};
    }

    void movingSetsBofAndEof()
    {
        QFETCH(int, cards);
        QFETCH(QString, moves);
        QFETCH(QStringList, positions);
        // Card ids start at 1 without gaps, so the limit is also the number of rows, and 0 gives
        // an empty list.
        auto list = query({"Select *", "from Card", QStringLiteral("Where ID <= %1").arg(cards), "Order By ID"});
        list->open();
        // The position after opening is recorded first, so the expected list is one longer than
        // the string of moves.
        QStringList seen{position(*list)};
        for (const QChar move : moves) {
            switch (move.toLatin1()) {
            case 'N': list->next(); break;
            case 'P': list->prior(); break;
            case 'L': list->last(); break;
            case 'F': list->first(); break;
            }
            seen << position(*list);
        }
        QCOMPARE(seen, positions);
    }

    void locateFindsFirstMatch_data()
    {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QVariant>("values");
        QTest::addColumn<int>("options");
        QTest::addColumn<QString>("found"); // the name of the record found, empty for none
        using D = Dataset;
        QTest::newRow("whole number") << "id" << QVariant(2) << 0 << "ПЕТРОВА АННА СЕРГЕЕВНА";
        QTest::newRow("number given as text") << "ID" << QVariant("1") << 0 << "ИВАНОВ ИВАН ИВАНОВИЧ";
        // Text that cannot be a number simply matches nothing; locate() returns false and does not
        // throw.
        QTest::newRow("number that is not one") << "id" << QVariant("один") << 0 << "";
        QTest::newRow("text keeps case") << "Name" << QVariant("иванов иван иванович") << 0 << "";
        QTest::newRow("text ignoring case") << "Name" << QVariant("иванов иван иванович")
                                            << int(D::CaseInsensitive) << "ИВАНОВ ИВАН ИВАНОВИЧ";
        QTest::newRow("prefix ignoring case") << "name" << QVariant("пет")
                                              << int(D::CaseInsensitive | D::PartialKey) << "ПЕТРОВА АННА СЕРГЕЕВНА";
        QTest::newRow("prefix keeps case") << "Name" << QVariant("пет") << int(D::PartialKey) << "";
        QTest::newRow("prefix of a number") << "Pasp_S" << QVariant("780") << int(D::PartialKey)
                                            << "ИВАНОВ ИВАН ИВАНОВИЧ";
        // Field names are separated by semicolons and the values come as a list in the same order;
        // all of them must match, as the next row shows with 13 in place of 12.
        QTest::newRow("several fields") << "Dom;Kv" << QVariant(QVariantList{"5", 12}) << 0 << "ИВАНОВ ИВАН ИВАНОВИЧ";
        QTest::newRow("several fields, one differs") << "Dom;Kv" << QVariant(QVariantList{"5", 13}) << 0 << "";
        // A null value looks for a null field: ИВАНОВ has Kv 12 and is passed over, ПЕТРОВА has
        // none and is found.
        QTest::newRow("null") << "Kv" << QVariant() << 0 << "ПЕТРОВА АННА СЕРГЕЕВНА";
        QTest::newRow("date as text") << "DR" << QVariant("11.06.1968") << 0 << "ИВАНОВ ИВАН ИВАНОВИЧ";
    }

    void locateFindsFirstMatch()
    {
        QFETCH(QString, fields);
        QFETCH(QVariant, values);
        QFETCH(int, options);
        QFETCH(QString, found);
        db->exec("INSERT INTO Fiz (id, Name, Kv) VALUES (3, 'СИДОРОВ ПЁТР', 1)");
        auto persons = query({"Select *", "From Fiz", "Order By Name"});
        persons->open();
        // Starts from the last record, СИДОРОВ, so a search that only went forward from the
        // current row would miss the expected ones.
        persons->last();
        const bool located = persons->locate(fields, values, Dataset::LocateOptions(options));
        QCOMPARE(located, !found.isEmpty());
        // An unsuccessful search must leave the current record where it was, on СИДОРОВ.
        QCOMPARE(persons->fieldByName("Name")->asString(), located ? found : QString("СИДОРОВ ПЁТР"));
    }

    // A bookmark identifies a record, not a row number. The order is АРБАТ, КИРОВА, ЛЕНИНА,
    // СОВЕТСКАЯ, so ЛЕНИНА is marked at row 2 and must be found at row 1 once АРБАТ is deleted.
    void bookmarksFollowTheirRecord()
    {
        db->exec("INSERT INTO Street (ID, Id_Gorod, Name) VALUES (9, 1, 'АРБАТ')");
        auto streets = query({"Select *", "From Street", "Order By Name"});
        streets->open();
        streets->setCurrentRow(2);
        const Dataset::Bookmark lenina = streets->bookmark();
        streets->first();
        const Dataset::Bookmark arbat = streets->bookmark();
        streets->deleteRecord();

        // The bookmark of a deleted record gives false, and does not land on the row that took its
        // place.
        QVERIFY(!streets->gotoBookmark(arbat));
        QVERIFY(streets->gotoBookmark(lenina));
        QCOMPARE(streets->currentRow(), 1);
        QCOMPARE(streets->fieldByName("Name")->asString(), QString("ЛЕНИНА"));

        streets->close();
        streets->open();
        // Bookmarks last only as long as one opening: the same street is read again, yet the old
        // mark is no longer valid.
        QVERIFY(!streets->bookmarkValid(lenina));
    }

    void filterNarrowsIgnoringCase()
    {
        // The brackets are needed because REFERENCES is an SQL keyword.
        auto references = query({"Select *", "From [References]"});
        references->setFilter("Master='gorod'");
        references->setFiltered(true);
        references->open();
        QCOMPARE(column(*references, "Detail"), QStringList({"Fiz", "Street", "Const"}));

        // While filtering is on, a new filter text applies at once, without another setFiltered()
        // or open().
        references->setFilter("Master='Tovar'");
        QCOMPARE(references->recordCount(), 3);
        QCOMPARE(references->fieldByName("Master")->asString(), QString("Tovar"));

        // Switching the filter off brings back all 16 rows from the snapshot, with no reopening.
        references->setFiltered(false);
        QCOMPARE(references->recordCount(), 16);
    }

    void filterTakesDoubledApostrophes()
    {
        // The apostrophe is doubled twice over: here for the SQL literal, and below for the
        // filter's own syntax. Both stand for the single one in the name.
        db->exec("INSERT INTO Street (ID, Id_Gorod, Name) VALUES (9, 1, 'Д''АРТАНЬЯНА')");
        auto streets = query({"Select *", "From Street"});
        streets->open();
        streets->setFilter("Name='д''артаньяна'");
        streets->setFiltered(true);
        QCOMPARE(column(*streets, "ID"), QStringList({"9"}));
    }

    void filterOfAnotherFormIsRefused()
    {
        auto streets = query({"Select *", "From Street"});
        streets->open();
        // With filtering off the text is only stored; it is interpreted, and refused, when the
        // filter is switched on.
        streets->setFilter("Name like 'К%'");
        QVERIFY_THROWS_EXCEPTION(SqlError, streets->setFiltered(true));
    }

    // A filtered list keeps its shown rows in step with the snapshot: a new record stays
    // shown, a deleted one goes and the rows after it still show the right records, a
    // bookmark finds its record among the shown ones, and locate looks at shown rows only.
    void filteredRowsFollowInsertDeleteAndBookmarks()
    {
        auto streets = query({"Select *", "From Street", "Order By Name"});
        // The quoted '1' is matched against a numeric column. КИРОВА and СОВЕТСКАЯ are in city 1,
        // while ЛЕНИНА is in city 3 and stays hidden.
        streets->setFilter("Id_Gorod='1'");
        streets->setFiltered(true);
        streets->open();
        QCOMPARE(column(*streets, "Name"), QStringList({"КИРОВА", "СОВЕТСКАЯ"}));
        QVERIFY(!streets->locate("Name", "ЛЕНИНА"));

        streets->append();
        streets->fieldByName("ID")->setValue(9);
        streets->fieldByName("Id_Gorod")->setValue(1);
        streets->fieldByName("Name")->setValue("АРБАТ");
        streets->post();
        // The posted record stands last although АРБАТ sorts first: the order of the statement
        // applies only when it is run again.
        QCOMPARE(column(*streets, "Name"), QStringList({"КИРОВА", "СОВЕТСКАЯ", "АРБАТ"}));
        const Dataset::Bookmark arbat = streets->bookmark();

        // Shown row 1 is СОВЕТСКАЯ, but in the whole snapshot row 1 is the hidden ЛЕНИНА. Deleting
        // by the shown number without translating it would remove the wrong street.
        streets->setCurrentRow(1);
        streets->deleteRecord();
        QCOMPARE(column(*streets, "Name"), QStringList({"КИРОВА", "АРБАТ"}));
        QVERIFY(streets->gotoBookmark(arbat));
        QCOMPARE(streets->currentRow(), 1);
        QCOMPARE(streets->fieldByName("Name")->asString(), QString("АРБАТ"));

        // Without the filter the hidden street reappears in its old place, which proves the
        // deletion above took the right record.
        streets->setFiltered(false);
        QCOMPARE(column(*streets, "Name"), QStringList({"КИРОВА", "ЛЕНИНА", "АРБАТ"}));
        QVERIFY(streets->locate("Name", "ЛЕНИНА"));
    }

    // A statement that fails leaves nothing behind: the next run binds afresh and the
    // saved queries' param() no longer answers the failed run's values.
    void failedRunLeavesNoParameters()
    {
        auto update = query({"Update Street set Id_Gorod=:City where ID=:Id"});
        update->paramByName("City")->setValue(99); // no such city: the foreign key refuses
        update->paramByName("Id")->setValue(1);
        QVERIFY_THROWS_EXCEPTION(SqlError, update->execSql());
        QVERIFY(db->connection().statementParams().isEmpty());

        // Only the city is set again; Id keeps its 1 from the failed run, so exactly one street is
        // updated.
        update->paramByName("City")->setValue(2);
        QCOMPARE(update->execSql(), 1);
        QCOMPARE(db->scalar("SELECT Id_Gorod FROM Street WHERE ID = 1").toInt(), 2);
    }

    // Each expected count depends on the signals before it: the spy for data is emptied after each
    // step, while the one for states keeps adding up.
    void dataSourceHearsOpenScrollAndFieldChange()
    {
        auto streets = query({"Select *", "From Street", "Order By Name"});
        DataSource source;
        source.setDataSet(streets.get());
        QSignalSpy changes(&source, &DataSource::dataChange);
        QSignalSpy states(&source, &DataSource::stateChange);

        streets->open();
        QCOMPARE(changes.count(), 1);
        // A null field means the whole record may have changed; an edit of one field passes that
        // field instead, as checked below.
        QCOMPARE(changes.takeFirst().at(0).value<Field *>(), nullptr);
        QCOMPARE(states.count(), 1);

        streets->next();
        // Moving to the row already current must stay silent, so the count is still the one from
        // next().
        streets->setCurrentRow(1); // already there
        QCOMPARE(changes.count(), 1);
        changes.clear();

        streets->edit();
        QCOMPARE(states.count(), 2);
        Field *name = streets->fieldByName("Name");
        name->setAsString("КИРОВА-2");
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.takeFirst().at(0).value<Field *>(), name);
        streets->cancel();

        // Whatever cancel() may have sent is dropped here, so the zero below speaks only for the
        // disabled source.
        changes.clear();
        source.setEnabled(false);
        streets->first();
        QCOMPARE(changes.count(), 0);
    }

    void disabledControlsHearOneChangeAtTheEnd()
    {
        auto streets = query({"Select *", "From Street", "Order By Name"});
        DataSource source;
        source.setDataSet(streets.get());
        streets->open();
        // Attached after open(), so the signal from opening is not counted.
        QSignalSpy changes(&source, &DataSource::dataChange);
        streets->disableControls();
        streets->next();
        streets->next();
        QCOMPARE(changes.count(), 0);
        // The two moves made while controls were disabled are reported as one change, not replayed
        // one by one.
        streets->enableControls();
        QCOMPARE(changes.count(), 1);
    }

    // Listeners of the source hear the new state before the new data, and afterOpen comes last,
    // when both have already been told.
    void openSignalsComeInOrder()
    {
        auto streets = query({"Select *", "From Street"});
        DataSource source;
        source.setDataSet(streets.get());
        QStringList events;
        connect(&source, &DataSource::stateChange, this, [&] { events << "state"; });
        connect(&source, &DataSource::dataChange, this, [&] { events << "data"; });
        connect(streets.get(), &Dataset::afterOpen, this, [&] { events << "afterOpen"; });
        streets->open();
        QCOMPARE(events, QStringList({"state", "data", "afterOpen"}));
    }

    void scratchQueryProtocol()
    {
        Dataset query1(&db->connection());
        // Closing a dataset that was not opened must be harmless, since this sequence begins with
        // close() every time.
        query1.close();
        query1.clearSql();
        query1.addSql("Select Max(id) as MaxID");
        query1.addSql("From Gorod");
        query1.open();
        QCOMPARE(query1.fieldByName("MaxID")->asInteger(), 3);

        query1.close();
        query1.setSql({"Select Max(id) as MaxID", "From Proiz"});
        query1.open();
        // Max over no rows still returns one record, holding NULL, so the field exists and reads
        // as 0 through asInteger(). Code that computes the next id can therefore add 1 without a
        // special case.
        QVERIFY(query1.fieldByName("maxid")->isNull());
        QCOMPARE(query1.fieldByName("MaxID")->asInteger(), 0);

        query1.close();
        query1.setSql({"Update [Fiz] set ID_Gorod=2 where ID_Gorod=1"});
        // For a statement without a result, execSql() returns the number of rows changed.
        QCOMPARE(query1.execSql(), 1);
        QCOMPARE(db->scalar("SELECT ID_Gorod FROM Fiz WHERE id = 1").toInt(), 2);
    }

    void changingSqlClosesAndKeepsParameterValues()
    {
        auto cards = query({"Select *", "from Card", "Where Id=:Id"});
        cards->paramByName("Id")->setValue(2);
        cards->open();
        // New text closes an open dataset, but a parameter whose name occurs again keeps its
        // value: Id is still 2 when the query is reopened.
        cards->setSql({"Select *", "from Card", "Where Id=:Id", "Order By ID"});
        QVERIFY(!cards->isActive());
        cards->open();
        QCOMPARE(cards->fieldByName("ID")->asInteger(), 2);
    }

    void valuesBeyondWhatTheDatabaseKeepsAreRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("kept");
        // The LL suffix carries the values as 64-bit integers, so the ones just outside the 32-bit
        // range reach setValue() intact and are not cut before the check.
        QTest::newRow("largest 32-bit quantity") << "Kol1" << QVariant(2147483647LL) << true;
        QTest::newRow("one more") << "Kol1" << QVariant(2147483648LL) << false;
        QTest::newRow("smallest 32-bit quantity") << "Kol1" << QVariant(-2147483648LL) << true;
        QTest::newRow("one less") << "Kol1" << QVariant(-2147483649LL) << false;
        QTest::newRow("typed beyond 32 bits") << "Kol1" << QVariant(QStringLiteral("2147483648")) << false;
        QTest::newRow("largest price") << "Cena1" << QVariant(999999999.99) << true;
        QTest::newRow("a milliard") << "Cena1" << QVariant(1000000000.0) << false;
        // In kopecks this is 10^22, beyond the roughly 9.2 * 10^18 that a signed 64-bit integer
        // can hold, so the range has to be checked before any such rounding.
        QTest::newRow("10^20 typed") << "Cena1" << QVariant(QStringLiteral("100000000000000000000")) << false;
        QTest::newRow("lowest price") << "Cena1" << QVariant(-999999999.99) << true;
    }

    // Refused as entered, the field keeping what it had: a 32-bit quantity must not be
    // cut to some other number, nor a price overflow while rounded to kopecks.
    void valuesBeyondWhatTheDatabaseKeepsAreRefused()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(bool, kept);
        // Ordering by Id puts goods item 1 first, the same record that the check after post()
        // reads from the database.
        auto goods = query({"Select *", "From Tovar", "Order By Id"});
        goods->addField("Id", FieldType::Integer);
        goods->addField("Kol1", FieldType::Integer);
        goods->addField("Cena1", FieldType::Currency);
        goods->open();
        goods->edit();
        const QVariant before = goods->fieldByName(field)->value();
        try {
            goods->fieldByName(field)->setValue(value);
            // Reached only when setValue() accepted the value, so a value that should have been
            // refused fails here.
            QVERIFY(kept);
            goods->post();
            QCOMPARE(db->scalar(QStringLiteral("SELECT %1 FROM Tovar WHERE Id = 1").arg(field)).toDouble(), value.toDouble());
        } catch (const SqlError &error) {
            // Also catches an error from post(): for a value that should be kept, the test fails
            // with the database message.
            QVERIFY2(!kept, qPrintable(error.message()));
            QVERIFY(error.message().startsWith(QStringLiteral("Значение вне допустимых пределов")));
            QCOMPARE(goods->fieldByName(field)->value(), before);
        }
    }

    // One row read again in place: the others, the order and the current row stay; a
    // row its own statement no longer gives is left to a full reading.
    void currentRowReadAgainInPlace()
    {
        // The condition treats the two people differently: id 2 is selected whatever its Kv, while
        // id 1 is selected only as long as its Kv is not null.
        auto persons = query({"Select id, Name, Kv", "From Fiz", "Where Kv Is Not Null Or id = 2", "Order By Name"});
        persons->open();
        persons->locate("id", 2);
        const int row = persons->currentRow();
        db->exec("UPDATE Fiz SET Name = 'ЯКОВЛЕВА АННА', Kv = 7 WHERE id = 2");
        db->exec("UPDATE Fiz SET Name = 'АБРАМОВ' WHERE id = 1");

        // The argument names the key field by which the current record is found again.
        QVERIFY(persons->refreshCurrentRow("id"));
        QCOMPARE(persons->currentRow(), row);
        QCOMPARE(persons->fieldByName("Name")->asString(), QString("ЯКОВЛЕВА АННА"));
        QCOMPARE(persons->fieldByName("Kv")->asInteger(), 7);
        persons->locate("id", 1);
        QCOMPARE(persons->fieldByName("Name")->asString(), QString("ИВАНОВ ИВАН ИВАНОВИЧ")); // not read again

        persons->locate("id", 1);
        // Person 1 now falls outside the statement's own condition, so the refresh returns false
        // and the row keeps the old values, Kv 12 included.
        db->exec("UPDATE Fiz SET Kv = NULL WHERE id = 1");
        QVERIFY(!persons->refreshCurrentRow("id"));
        QCOMPARE(persons->fieldByName("Kv")->asInteger(), 12);
    }
};

// The .moc file is included after this because the Q_OBJECT class is defined in a .cpp file, so
// its generated code has to be compiled where the class is visible.
VELMAR_GUILESS_TEST_MAIN(DatasetTest)
#include "tst_dataset.moc"
