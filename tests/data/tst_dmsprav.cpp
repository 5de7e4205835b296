// The shared data module: its components, queries and fields, the chaining of its
// queries at start-up and while the user moves, its calls into the main window, and the
// scratch-query module beside it.
#include "DataModuleFixture.h"
#include "Field.h"
#include "Parameter.h"
#include "ReopenAllQueries.h"
#include "SqlError.h"
#include "TDmSqlAdd.h"
#include "VelmarTestMain.h"

#include <QTest>

// Checks the shared data module against a database built afresh for each test. Most tests first
// run startUp(), which opens the queries and empties two logs: f->openings, where a query appears
// with its parameter value in brackets, and the main window's calls. A test then moves, saves or
// deletes through one dataset and reads from the logs and the other datasets what the module did
// in response. Failures to open a query are collected in failures by a reporter installed for the
// whole run, so they become test results.
class DMSpravTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DataModuleFixture> f;
    ReopenFailureReporter previousReporter;
    QStringList failures;

    // Joins the field names in dataset order and puts hidden fields in brackets, so one string
    // comparison covers names, order and visibility: a visible Kol and a hidden ID give "Kol,
    // (ID)".
    static QString describeFields(const Dataset *dataSet)
    {
        QStringList names;
        for (const Field *field : dataSet->fields())
            names << (field->isVisible() ? field->fieldName() : "(" + field->fieldName() + ")");
        return names.join(", ");
    }

    // Both logs are emptied last, so a test that calls this sees just what its own steps caused.
    // QVERIFY2 returns from this helper alone: after a failure the calling test still runs on,
    // with the logs not cleared.
    void startUp()
    {
        ReopenAllQueries();
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join("\n")));
        f->openings.clear();
        f->mainWindow->calls.clear();
    }

    // A new movement of the current article, saved through its query.
    void addMovement(Dataset *movements, int id)
    {
        movements->append();
        fillAndPost(movements, id);
    }

    // Expects a dataset already in insert state and sets no ID_Tovar: the module fills in the
    // current article when the record is appended. The id must be unused in its table; the tests
    // pass 10 and 11.
    void fillAndPost(Dataset *movements, int id)
    {
        movements->fieldByName("ID")->setValue(id);
        movements->fieldByName("DateZ")->setValue(QDate(2023, 9, 1));
        movements->fieldByName("Kol")->setValue(1);
        movements->fieldByName("Cena")->setValue(100);
        // Minus is declared for qDUcenka alone among the three movement queries, so it must not be
        // asked of the other two.
        if (movements == f->module->qDUcenka)
            movements->fieldByName("Minus")->setValue(5);
        movements->post();
    }

private slots:
    void initTestCase()
    {
        // The setter hands back the reporter it replaces, which cleanupTestCase() puts back. The
        // lambda captures this, so it must not stay installed after the test object is gone.
        previousReporter = setReopenFailureReporter([this](const QString &text) { failures << text; });
    }

    void cleanupTestCase() { setReopenFailureReporter(previousReporter); }

    void init()
    {
        failures.clear();
        f = std::make_unique<DataModuleFixture>();
    }

    // Without this reset, the assignment in init() would build the new fixture while the old one
    // still lived, and both would compete for the global DMSprav.
    void cleanup() { f.reset(); }

    void componentsInTheirOrder()
    {
        // QObject keeps children in the order they were created. ReopenAllQueries() opens the
        // queries in this same order, so moving a component in the module also changes the
        // start-up sequence.
        QStringList names;
        for (const QObject *component : f->module->children())
            names << component->objectName();
        QCOMPARE(names, QStringList({"dsGorod", "dsTovarTek", "ADOConnection1", "qFiz", "qStreetAll", "qPredmet",
                                     "qCard", "qStreet", "qGorod", "qKem", "qEdIzm", "qDUcenka", "qDVozvrat",
                                     "qTovar", "qTovarTek", "qConst", "qDProdano", "qCardGrid", "qAktUcenka",
                                     "qProiz", "qReferences", "qAktUcenkaEdit"}));
        QCOMPARE(f->module->objectName(), QString("DMSprav"));
        QCOMPARE(DMSprav, f->module.get());
        QCOMPARE(f->module->dsGorod->dataSet(), f->module->qGorod);
        QCOMPARE(f->module->dsTovarTek->dataSet(), f->module->qTovarTek);
    }

    void componentsAreFoundByNameIgnoringCase()
    {
        QCOMPARE(f->module->findComponent("QCONST"), f->module->qConst);
        QCOMPARE(f->module->findDataset("qreferences"), f->module->qReferences);
        QCOMPARE(f->module->findComponent("adoconnection1"), f->module->ADOConnection1);
        QCOMPARE(f->module->findComponent(""), nullptr);
        // dsGorod does exist as a component, but it is not a dataset, so the typed search must
        // give null instead of a wrongly cast pointer.
        QCOMPARE(f->module->findDataset("dsGorod"), nullptr);
    }

    void queriesHoldTheirSqlAndParameters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("sql");
        QTest::addColumn<QString>("parameter"); // name:type, empty for none
        // A template for the expected text: text.arg("Id") gives "Id:text", the form the test
        // builds from the live parameter.
        const auto text = QString("%1:text");
        QTest::newRow("qFiz") << "qFiz" << QStringList{"Select * ", "From Fiz", "Order By Name"} << "";
        QTest::newRow("qStreetAll") << "qStreetAll" << QStringList{"Select * ", "From Street", "Order By Name"} << "";
        QTest::newRow("qPredmet") << "qPredmet" << QStringList{"Select *", "from Predmet", "Order By Name"} << "";
        QTest::newRow("qCard") << "qCard" << QStringList{"Select *", "from Card", "Where Id=:Id"} << text.arg("Id");
        QTest::newRow("qStreet") << "qStreet"
                                 << QStringList{"Select * ", "From Street", "Where Id_Gorod=:ID_Gorod", "Order By Name"}
                                 << text.arg("ID_Gorod");
        QTest::newRow("qGorod") << "qGorod" << QStringList{"Select * ", "From Gorod", "Order By Name"} << "";
        QTest::newRow("qKem") << "qKem" << QStringList{"Select *", "from Kem", "Order By Name"} << "";
        QTest::newRow("qEdIzm") << "qEdIzm" << QStringList{"Select *", "from EdIzm", "Order By Name"} << "";
        // The query reads from a saved view that bears its own name, so qDUcenka means the
        // component in one place and the database view in another.
        QTest::newRow("qDUcenka") << "qDUcenka" << QStringList{"Select *", "from qDUcenka", "where Id_Tovar=:ID_Tovar"}
                                  << text.arg("ID_Tovar");
        QTest::newRow("qDVozvrat") << "qDVozvrat"
                                   << QStringList{"Select *", "from qDVozvrat", "where Id_Tovar=:ID_Tovar"}
                                   << text.arg("ID_Tovar");
        QTest::newRow("qTovar") << "qTovar" << QStringList{"Select *", "From Tovar", "where Id=:Id"} << "Id:integer";
        QTest::newRow("qTovarTek") << "qTovarTek" << QStringList{"Select *", "from qTovarTek", "Where Id_Card=:Id_Card"}
                                   << "Id_Card:integer";
        QTest::newRow("qConst") << "qConst" << QStringList{"Select *", "From Const"} << "";
        QTest::newRow("qDProdano") << "qDProdano"
                                   << QStringList{"Select *", "from qDProdano", "where Id_Tovar=:ID_Tovar"}
                                   << text.arg("ID_Tovar");
        QTest::newRow("qCardGrid") << "qCardGrid" << QStringList{"Select *", "from qCardGrid", "Order By ID"} << "";
        QTest::newRow("qAktUcenka") << "qAktUcenka" << QStringList{"Select *", "from qAktUcenka", "Order By G,Nom"} << "";
        QTest::newRow("qProiz") << "qProiz" << QStringList{"Select *", "From Proiz", "Order By Name"} << "";
        // REFERENCES is an SQL keyword, hence the brackets round the table name.
        QTest::newRow("qReferences") << "qReferences" << QStringList{"Select *", "From [References]"} << "";
        QTest::newRow("qAktUcenkaEdit") << "qAktUcenkaEdit" << QStringList{"Select *", "from AktUcenka", "Where Id=:Id"}
                                        << text.arg("Id");
    }

    void queriesHoldTheirSqlAndParameters()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, sql);
        QFETCH(QString, parameter);
        const Dataset *query = f->module->findDataset(name);
        QVERIFY(query);
        // The lines are compared exactly, so even the blank at the end of "Select * " counts.
        QCOMPARE(query->sql(), sql);
        QCOMPARE(query->connection(), f->module->ADOConnection1);
        QStringList parameters;
        for (int i = 0; i < query->paramCount(); ++i) {
            const Parameter *p = query->param(i);
            // Two types are told apart: whatever is not Integer is written as text.
            parameters << p->name() + (p->dataType() == FieldType::Integer ? ":integer" : ":text");
            // Parameters start as null; a value arrives when the module or a caller sets one
            // before opening.
            QVERIFY(p->isNull());
        }
        QCOMPARE(parameters.join(","), parameter);
    }

    void declaredFieldsInTheirOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fields");
        QTest::newRow("qFiz") << "qFiz"
                              << "Name, DR, Pasp_S, Pasp_N, lGorod, lStreet, Dom, Kv, (id), (ID_Gorod), (ID_Street), "
                                 "(Id_Kem), (Kogda), lKem";
        QTest::newRow("qDUcenka") << "qDUcenka" << "DateZ, Minus, Cena, Kol, CenaPosle, (ID), (ID_Tovar)";
        QTest::newRow("qDVozvrat") << "qDVozvrat" << "DateZ, Kol, Cena, vKolCena, NomAkt, (ID), (ID_Tovar)";
        QTest::newRow("qDProdano") << "qDProdano" << "DateZ, Kol, Cena, pKolCena, (ID), (ID_Tovar)";
        QTest::newRow("qCardGrid") << "qCardGrid" << "IsDateV, ID, Name, DateZ, DateV, (ID_Fiz), (Max), (Min)";
    }

    void declaredFieldsInTheirOrder()
    {
        QFETCH(QString, name);
        QFETCH(QString, fields);
        Dataset *query = f->module->findDataset(name);
        // The list is compared before and after opening: the first check covers the declarations
        // alone, the second that opening neither adds, drops nor reorders fields.
        QCOMPARE(describeFields(query), fields);
        query->open(); // every declared field finds its column in the database
        QCOMPARE(describeFields(query), fields);
    }

    void labelsAndWidths_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("width");
        QTest::newRow("person") << "qFiz" << "Name" << "Фамилия Имя Отчество" << 40;
        QTest::newRow("birth") << "qFiz" << "DR" << "Дата~рождения" << 10;
        QTest::newRow("city") << "qFiz" << "lGorod" << "Город" << 20;
        QTest::newRow("flat") << "qFiz" << "Kv" << "Квартира" << 10;
        QTest::newRow("markdown date") << "qDUcenka" << "DateZ" << "Дата~уценки" << 10;
        QTest::newRow("markdown count") << "qDUcenka" << "Kol" << "Кол-во~уц-х" << 5;
        QTest::newRow("price before") << "qDUcenka" << "Cena" << "Цена до~уценки" << 8;
        // ID is a hidden field of qDVozvrat, yet it carries a label and width of its own.
        QTest::newRow("return number") << "qDVozvrat" << "ID" << "№" << 10;
        QTest::newRow("act") << "qDVozvrat" << "NomAkt" << "№ акта" << 10;
        QTest::newRow("sale date") << "qDProdano" << "DateZ" << "Дата продажи" << 12;
        QTest::newRow("closed") << "qCardGrid" << "IsDateV" << "З" << 2;
        QTest::newRow("consignor") << "qCardGrid" << "Name" << "ФИО комитента" << 50;
        QTest::newRow("card date") << "qCardGrid" << "DateV" << "Дата закрытия" << 18;
    }

    void labelsAndWidths()
    {
        QFETCH(QString, name);
        QFETCH(QString, field);
        const Field *declared = f->module->findDataset(name)->fieldByName(field);
        QTEST(declared->displayLabel(), "label");
        QTEST(declared->displayWidth(), "width");
    }

    // The log shows a detail query ahead of the master that triggered it, because the chain runs
    // before the master's own opening is recorded. For the card list that gives the movements of
    // article 1, then qTovarTek for card 1, then qCardGrid. Queries reached before their master
    // has a row open with null, and are read again once it has one.
    void startUpChainsEveryQueryToTheFirstCard()
    {
        ReopenAllQueries();
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join("\n")));
        QCOMPARE(f->openings,
                 QStringList({"qFiz", "qStreetAll", "qPredmet", "qCard(null)",
                              "qStreetAll", "qStreet(null)",              // no city yet
                              "qStreetAll", "qStreet(2)", "qGorod",       // the first city's streets
                              "qKem", "qEdIzm", "qDUcenka(null)", "qDVozvrat(null)", "qTovar(null)",
                              "qDProdano(null)", "qDVozvrat(null)", "qDUcenka(null)", "qTovarTek(null)",
                              "qConst", "qDProdano(null)",
                              "qDProdano(1)", "qDVozvrat(1)", "qDUcenka(1)", "qTovarTek(1)", "qCardGrid",
                              "qAktUcenka", "qProiz", "qReferences", "qAktUcenkaEdit(null)"}));

        // Queries left with a null parameter, such as qCard and qTovar, must be open as well,
        // merely without rows.
        for (QObject *component : f->module->children()) {
            if (auto *query = qobject_cast<Dataset *>(component))
                QVERIFY2(query->isActive(), qPrintable(query->objectName()));
        }
        TDMSprav &dm = *f->module;
        QCOMPARE(dm.qCardGrid->fieldByName("ID")->asInteger(), 1);
        QCOMPARE(dm.qTovarTek->recordCount(), 2);
        QCOMPARE(dm.qTovarTek->fieldByName("Id")->asInteger(), 1);
        for (Dataset *movements : {dm.qDProdano, dm.qDVozvrat, dm.qDUcenka}) {
            QCOMPARE(movements->recordCount(), 1);
            QCOMPARE(movements->fieldByName("ID_Tovar")->asInteger(), 1);
        }
        QCOMPARE(dm.qStreetAll->recordCount(), 3);
    }

    // The first city by name is number 2, which has no streets. A street appended there must take
    // its Id_Gorod from the city qGorod stands on.
    void cityWithoutStreets()
    {
        startUp();
        TDMSprav &dm = *f->module;
        QCOMPARE(dm.qGorod->fieldByName("Name")->asString(), QString("АБАКАН"));
        QVERIFY(dm.qStreet->isEmpty());

        dm.qStreet->append();
        QCOMPARE(dm.qStreet->fieldByName("Id_Gorod")->asInteger(), 2);
        dm.qStreet->fieldByName("ID")->setValue(10);
        dm.qStreet->fieldByName("Name")->setValue("НОВАЯ");
        dm.qStreet->post();
        // Read straight from the table, to show that the filled-in city was stored and not just
        // displayed.
        QCOMPARE(f->db.scalar("SELECT Id_Gorod FROM Street WHERE ID = 10").toInt(), 2);

        // Moving to another city shows its streets; the new street reaches qStreetAll too.
        dm.qGorod->next();
        QCOMPARE(dm.qStreet->fieldByName("Name")->asString(), QString("ЛЕНИНА"));
        // The start-up log has qStreetAll re-read ahead of qStreet whenever the city chain runs,
        // so the move is enough to bring row 10 in.
        QVERIFY(dm.qStreetAll->locate("ID", 10));
    }

    // With qGorod closed there is no city to copy, so the append must still succeed and leave
    // Id_Gorod null.
    void streetOfNoCityHasNoCity()
    {
        startUp();
        TDMSprav &dm = *f->module;
        dm.qGorod->close();
        dm.qStreet->append();
        QVERIFY(dm.qStreet->fieldByName("Id_Gorod")->isNull());
        dm.qStreet->cancel();
    }

    // One move in the goods re-reads three queries, in this order and with the new article's
    // number. qTovarTek itself is absent from the log, since moving does not reopen it.
    void movingInTheGoodsReReadsTheMovements()
    {
        startUp();
        TDMSprav &dm = *f->module;
        dm.qTovarTek->next();
        QCOMPARE(f->openings, QStringList({"qDProdano(2)", "qDVozvrat(2)", "qDUcenka(2)"}));
        for (Dataset *movements : {dm.qDProdano, dm.qDVozvrat, dm.qDUcenka})
            QVERIFY(movements->isEmpty());
    }

    // Locating a card runs the same chain as stepping to it. With no article the parameter becomes
    // null, and since an SQL comparison with NULL is never true, the movement queries open without
    // rows instead of keeping those of the previous card.
    void cardWithoutGoodsLeavesTheMovementsEmpty()
    {
        startUp();
        TDMSprav &dm = *f->module;
        QVERIFY(dm.qCardGrid->locate("ID", 3));
        QVERIFY(dm.qTovarTek->isEmpty());
        for (Dataset *movements : {dm.qDProdano, dm.qDVozvrat, dm.qDUcenka}) {
            QVERIFY(movements->isActive() && movements->isEmpty());
            // The SQL spells this parameter ID_Tovar, so the search by name has to ignore case.
            QVERIFY(movements->paramByName("Id_Tovar")->isNull());
        }
    }

    void savedMovementRefreshesTheGoods_data()
    {
        QTest::addColumn<bool>("refreshCard");
        QTest::newRow("RefreshCard on") << true;
        QTest::newRow("RefreshCard off") << false;
    }

    void savedMovementRefreshesTheGoods()
    {
        QFETCH(bool, refreshCard);
        // The setting must be written before startUp(), because qConst is read there.
        f->db.exec(QString("UPDATE Const SET RefreshCard = %1").arg(int(refreshCard)));
        startUp();
        TDMSprav &dm = *f->module;
        dm.qTovarTek->next(); // article 2: received 1, nothing sold
        QCOMPARE(dm.qCardGrid->fieldByName("Min")->asFloat(), 1.0);
        // The step to article 2 re-read the movements; clearing here leaves just the openings
        // caused by the post.
        f->openings.clear();

        dm.qDProdano->append();
        QCOMPARE(dm.qDProdano->fieldByName("ID_Tovar")->asInteger(), 2);
        fillAndPost(dm.qDProdano, 10);
        // Both calls are made whatever RefreshCard says; the setting decides only whether
        // qCardGrid is opened again.
        QCOMPARE(f->mainWindow->calls, QStringList({"RefreshCardGrid", "OpenCardGoods"}));
        QCOMPARE(f->openings.contains("qCardGrid"), refreshCard);
        // The goods are re-read after the save, and the current row must still be article 2, not
        // the first one. Its stock is then 1 received - 1 sold = 0.
        QCOMPARE(dm.qTovarTek->fieldByName("Id")->asInteger(), 2);
        QCOMPARE(dm.qTovarTek->fieldByName("KolTek")->asInteger(), 0);
        QCOMPARE(dm.qDProdano->recordCount(), 1);
        // The card list shows the new extremes only after it is re-read.
        QCOMPARE(dm.qCardGrid->fieldByName("Min")->asFloat(), refreshCard ? 0.0 : 1.0);
    }

    // The current price follows the markdowns: 90 at the start, 90 - 5 = 85 after one with Minus
    // 5, and 90 again once it is deleted.
    void deletedMarkdownRefreshesAsASavedOne()
    {
        startUp();
        TDMSprav &dm = *f->module;
        QCOMPARE(dm.qTovarTek->fieldByName("CenaTek")->asFloat(), 90.0);
        addMovement(dm.qDUcenka, 10);
        QCOMPARE(dm.qTovarTek->fieldByName("CenaTek")->asFloat(), 85.0);
        // The calls of the save are kept as a copy, so the deletion is measured against the save
        // itself and not against a fixed list.
        const QStringList afterSave = f->mainWindow->calls;
        f->mainWindow->calls.clear();

        // Article 1 already has a markdown from the fixture, so the new one has to be found by its
        // ID before deleting.
        QVERIFY(dm.qDUcenka->locate("ID", 10));
        dm.qDUcenka->deleteRecord();
        QCOMPARE(f->mainWindow->calls, afterSave);
        QCOMPARE(dm.qTovarTek->fieldByName("CenaTek")->asFloat(), 90.0);
    }

    void savedArticleRefreshesOnlyTheCardList()
    {
        startUp();
        TDMSprav &dm = *f->module;
        // Start-up opened qTovar with a null Id, so it holds no article. It has to be closed,
        // given an Id and opened again before there is a record to edit.
        dm.qTovar->close();
        dm.qTovar->paramByName("Id")->setValue(1);
        dm.qTovar->open();
        dm.qTovar->edit();
        dm.qTovar->fieldByName("Opis")->setValue("ЧАСЫ С КУКУШКОЙ");
        dm.qTovar->post();
        // Unlike a movement, a saved article does not ask for OpenCardGoods.
        QCOMPARE(f->mainWindow->calls, QStringList({"RefreshCardGrid"}));
    }

    // Covers a window destroyed without the module being told, and one detached by passing
    // nullptr. startUp() has to come first, as it clears the log inside the main window.
    void withoutMainWindowNothingIsCalled()
    {
        startUp();
        TDMSprav &dm = *f->module;
        f->mainWindow.reset(); // the main window goes; the module must not call it
        addMovement(dm.qDVozvrat, 10);
        dm.setMainWindow(nullptr);
        addMovement(dm.qDVozvrat, 11);
        // One return from the fixture plus the two added here: both saves went through without a
        // window.
        QCOMPARE(f->db.scalar("SELECT count(*) FROM DVozvrat").toInt(), 3);
    }

    void personsShowLookupsCutToTheirSize()
    {
        const QString authority = QString(100, QChar(0x41A)); // "ККК…", the longest allowed
        // Written before startUp(), since lookups take their text from lists read at opening.
        f->db.exec("UPDATE Kem SET Name = '" + authority + "' WHERE id = 1");
        startUp();
        TDMSprav &dm = *f->module;
        QVERIFY(dm.qFiz->locate("id", 2));
        // The lookup value is cut to the field's size of 20 characters, which here falls in the
        // middle of a word.
        QCOMPARE(dm.qFiz->fieldByName("lGorod")->asString(), QString("ВЕЛИКИЙ УСТЮГ ВОЛОГО"));
        QCOMPARE(dm.qFiz->fieldByName("lGorod")->asString().size(), 20);
        // This person has no matching authority, and a lookup without a match reads as null, not
        // as an empty string.
        QVERIFY(dm.qFiz->fieldByName("lKem")->isNull());

        QVERIFY(dm.qFiz->locate("id", 1));
        QCOMPARE(dm.qFiz->fieldByName("lKem")->asString(), authority);
        // The street comes from all streets, whatever city qGorod stands on.
        QVERIFY(dm.qStreet->isEmpty());
        // qStreet is empty at this point, so a lookup through it would find nothing; the name can
        // come only from qStreetAll.
        QCOMPARE(dm.qFiz->fieldByName("lStreet")->asString(), QString("КИРОВА"));
        // displayTextAt takes a row position and does not follow the current record; its text must
        // be cut in the same way.
        QCOMPARE(dm.qFiz->fieldByName("lGorod")->displayTextAt(1), QString("ВЕЛИКИЙ УСТЮГ ВОЛОГО"));
    }

    void lookupFieldsCannotBeWritten()
    {
        // The record is put into edit state first, so that the error comes from the lookup field
        // and not from a dataset that is merely being browsed.
        startUp();
        f->module->qFiz->edit();
        QVERIFY_THROWS_EXCEPTION(SqlError, f->module->qFiz->fieldByName("lGorod")->setValue("ТВЕРЬ"));
        f->module->qFiz->cancel();
    }

    void errorInAChainedQueryReachesTheMove()
    {
        startUp();
        TDMSprav &dm = *f->module;
        // Dropped after start-up, so the failure first shows when the move re-reads the markdowns.
        f->db.exec("DROP VIEW qDUcenka");
        try {
            dm.qTovarTek->next();
            QFAIL("the move did not report the missing markdowns");
        } catch (const SqlError &error) {
            QVERIFY2(error.message().contains("qDUcenka", Qt::CaseInsensitive), qPrintable(error.message()));
        }
        // The two queries ahead of the failing one did open for article 2 and stay so; the failed
        // one is not logged and ends up closed, without article 1's rows.
        QCOMPARE(f->openings, QStringList({"qDProdano(2)", "qDVozvrat(2)"}));
        QVERIFY(!dm.qDUcenka->isActive());
    }

    // The scratch module takes its connection from the shared one, so the fixture has to exist
    // before it is constructed.
    void scratchQueryUsesTheSharedConnection()
    {
        TDmSqlAdd scratch;
        QCOMPARE(scratch.objectName(), QString("DmSqlAdd"));
        QCOMPARE(DmSqlAdd, &scratch);
        Dataset *query1 = scratch.Query1;
        QCOMPARE(query1->objectName(), QString("Query1"));
        QCOMPARE(query1->connection(), f->module->ADOConnection1);
        QVERIFY(query1->sql().isEmpty());
        QCOMPARE(query1->paramCount(), 0);
        // The query has never been opened; closing it must do nothing, so callers can close before
        // setting SQL without checking its state.
        query1->close();
        query1->setSql({"Select Max(id) as MaxID", "From Card"});
        query1->open();
        // The fixture's highest card number is 3, which also shows that a column never declared as
        // a field can be read by its alias.
        QCOMPARE(query1->fieldByName("MaxID")->asInteger(), 3);
        query1->close();
    }
};

VELMAR_TEST_MAIN(DMSpravTest)
#include "tst_dmsprav.moc"
