/*
 * Drives the person dialog with key and mouse events against a fresh store, then compares what it
 * showed with what was stored. openPerson queues a step for the moment the dialog is shown and
 * then opens the dialog. The step acts and copies values into locals of the test. The comparisons
 * follow once openPerson returns, because a failed QCOMPARE inside a lambda would leave only the
 * lambda, not the test.
 */
#include "Modals.h"
#include "VelmarTestMain.h"
#include "ReferenceBooksFixture.h"

#include "Dataset.h"
#include "Field.h"
#include "Keyboard.h"
#include "TDMSprav.h"
#include "TfAdress.h"
#include "TfFiz.h"
#include "TfStreet.h"
#include "TwwDBEdit.h"
#include "TwwDBLookupCombo.h"

#include <QToolButton>

#include <memory>

// The person dialog on the small store: the street list on the person's city, a typed
// street added to that city, the passport number's six digits.
class tst_TfFiz : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void streetsAreThoseOfPersonsCity_data();
    void streetsAreThoseOfPersonsCity();
    void anotherCityOffersItsStreets_data();
    void anotherCityOffersItsStreets();
    void typedStreetJoinsPersonsCity_data();
    void typedStreetJoinsPersonsCity();
    void addressesWindowLeavesPersonsStreets();
    void passportNumberTakesSixDigitsOnly_data();
    void passportNumberTakesSixDigitsOnly();

private:
    // Opens the person dialog, new or on the person with that id, and runs step in it.
    void openPerson(bool isNew, int person, const std::function<void()> &step);
    // Types into a control as the user does after selecting its whole text.
    static void typeInto(QLineEdit *control, const QString &text);
    QStringList streetsOffered() const;

    // Qt Test calls init before each data row too, so a street added in one row is gone in the
    // next and a new street gets id 4 every time.
    std::unique_ptr<ReferenceBooksFixture> f;
};

void tst_TfFiz::init()
{
    f = std::make_unique<ReferenceBooksFixture>();
    Modals::answerEveryBox(QMessageBox::Ok);
    // The journal is a member of the fixture, so its address has to be handed over again for each
    // new fixture.
    Modals::journalInto(&f->journal);
}

void tst_TfFiz::cleanup()
{
    f.reset();
}

void tst_TfFiz::openPerson(bool isNew, int person, const std::function<void()> &step)
{
    // OpenRecord takes no id: an existing person is chosen by moving qFiz to that row first. For a
    // new person the id is ignored, so the data rows pass 0.
    if (!isNew)
        QVERIFY(f->module->qFiz->locate("id", person));
    // The step must be queued before OpenRecord, since the callers read the values it stored as
    // soon as this method returns.
    Modals::whenShown(f->fFiz, step);
    f->fFiz->OpenRecord(isNew, true);
}

void tst_TfFiz::typeInto(QLineEdit *control, const QString &text)
{
    // Keyboard::type takes no target, so the control needs the focus first. With the whole text
    // selected, the first typed character replaces the old content.
    control->setFocus();
    Keyboard::focused();
    control->selectAll();
    Keyboard::type(text);
}

QStringList tst_TfFiz::streetsOffered() const
{
    // Reads the table behind the combo, not its drop-down, so it also serves before the dialog
    // opens and while another window is in front.
    return ReferenceBooksFixture::names(f->fFiz->Street->lookupTable());
}

void tst_TfFiz::streetsAreThoseOfPersonsCity_data()
{
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<int>("person");
    QTest::addColumn<QString>("city");
    QTest::addColumn<QStringList>("streets");
    QTest::addColumn<QString>("street");

    QTest::newRow("new person in the default city")
        << true << 0 << "ЯРОСЛАВЛЬ" << QStringList{"КИРОВА", "СОВЕТСКАЯ"} << QString();
    QTest::newRow("person of the default city") << false << 1 << "ЯРОСЛАВЛЬ" << QStringList{"КИРОВА", "СОВЕТСКАЯ"}
                                                << "КИРОВА";
    QTest::newRow("person of another city")
        << false << 2 << "ВЕЛИКИЙ УСТЮГ ВОЛОГОДСКОЙ ОБЛАСТИ" << QStringList{"ЛЕНИНА"} << "ЛЕНИНА";
}

// The current city of the lists is АБАКАН, without streets, before the dialog opens.
void tst_TfFiz::streetsAreThoseOfPersonsCity()
{
    QFETCH(bool, isNew);
    QFETCH(int, person);
    QFETCH(QString, city);
    QFETCH(QStringList, streets);
    QFETCH(QString, street);
    f->setConstant("Fiz_ID_Gorod", 1);
    f->module->qGorod->first();
    // An empty list at the start shows that the streets seen later come from opening the dialog.
    QCOMPARE(streetsOffered(), QStringList());

    QString cityShown, streetShown;
    QStringList streetsShown;
    openPerson(isNew, person, [&] {
        cityShown = f->fFiz->Gorod->text();
        streetsShown = streetsOffered();
        streetShown = f->fFiz->Street->text();
    });

    QCOMPARE(cityShown, city);
    QCOMPARE(streetsShown, streets);
    QCOMPARE(streetShown, street);
    QCOMPARE(f->journal, QStringList());
}

void tst_TfFiz::anotherCityOffersItsStreets_data()
{
    QTest::addColumn<QString>("city");
    QTest::addColumn<QStringList>("streets");

    QTest::newRow("a city without streets") << "АБАКАН" << QStringList();
    QTest::newRow("a city with a street") << "ВЕЛИКИЙ УСТЮГ ВОЛОГОДСКОЙ ОБЛАСТИ" << QStringList{"ЛЕНИНА"};
}

void tst_TfFiz::anotherCityOffersItsStreets()
{
    QFETCH(QString, city);
    QFETCH(QStringList, streets);

    QStringList before, after;
    openPerson(false, 1, [&] {
        before = streetsOffered();
        typeInto(f->fFiz->Gorod, city);
        // The streets are read only after Tab, when the combo has been left with the new city.
        Keyboard::press(Qt::Key_Tab);
        after = streetsOffered();
    });

    QCOMPARE(before, QStringList({"КИРОВА", "СОВЕТСКАЯ"}));
    QCOMPARE(after, streets);
}

void tst_TfFiz::typedStreetJoinsPersonsCity_data()
{
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<int>("person");
    QTest::addColumn<QString>("chosenCity");
    QTest::addColumn<int>("city");

    // The last column is the id of the city the street must be stored under: 1 ЯРОСЛАВЛЬ, 2
    // АБАКАН, 3 ВЕЛИКИЙ УСТЮГ. Person 1 lives in city 1, so the 2 in the last row can come only
    // from the choice made in the dialog.
    QTest::newRow("new person, default city") << true << 0 << QString() << 1;
    QTest::newRow("person's own city") << false << 2 << QString() << 3;
    QTest::newRow("city chosen in the dialog") << false << 1 << "АБАКАН" << 2;
}

// The street dialog opens with the typed name; once saved, the new street is the
// person's, and it belongs to the city the person has in the dialog.
void tst_TfFiz::typedStreetJoinsPersonsCity()
{
    QFETCH(bool, isNew);
    QFETCH(int, person);
    QFETCH(QString, chosenCity);
    QFETCH(int, city);
    f->setConstant("Fiz_ID_Gorod", 1);

    QString caption, preset, shown;
    QVariant personsStreet;
    openPerson(isNew, person, [&] {
        if (!chosenCity.isEmpty()) {
            typeInto(f->fFiz->Gorod, chosenCity);
            Keyboard::press(Qt::Key_Tab);
        }
        typeInto(f->fFiz->Street, QStringLiteral("Садовая"));
        // Queued inside the outer step and ahead of Tab, because leaving the combo with an
        // unlisted name is what opens the street dialog.
        Modals::whenShown(f->fStreet, [&] {
            caption = f->fStreet->windowTitle();
            preset = f->fStreet->wwDBEdit1->text();
            Keyboard::press(Qt::Key_Return, Qt::ShiftModifier);
        });
        Keyboard::press(Qt::Key_Tab);
        // The street dialog has been saved with Shift+Enter by now, so the field holds the new key
        // although the person is not saved yet.
        personsStreet = f->module->qFiz->fieldByName("ID_Street")->value();
        shown = f->fFiz->Street->text();
    });

    QCOMPARE(caption, QStringLiteral("Улица [Новый]"));
    QCOMPARE(preset, QStringLiteral("САДОВАЯ"));
    QCOMPARE(personsStreet.toInt(), 4);
    QCOMPARE(shown, QStringLiteral("САДОВАЯ"));
    QCOMPARE(f->db.scalar("SELECT Id_Gorod FROM Street WHERE ID = 4 AND Name = 'САДОВАЯ'").toInt(), city);
    QCOMPARE(f->journal, QStringList());
}

// Browsing the cities in the addresses window moves the current city; back in the
// dialog the street list is the person's city's again.
void tst_TfFiz::addressesWindowLeavesPersonsStreets()
{
    QStringList inWindow, afterwards;
    QString shown;
    openPerson(false, 2, [&] {
        Modals::whenShown(f->fAdress, [&] {
            // Person 2 lives in city 3, which offers ЛЕНИНА alone. Moving to city 1 makes the same
            // list show КИРОВА and СОВЕТСКАЯ while the window is open.
            f->module->qGorod->locate("id", 1);
            inWindow = streetsOffered();
        });
        QTest::mouseClick(f->fFiz->SpeedButton1, Qt::LeftButton);
        afterwards = streetsOffered();
        shown = f->fFiz->Street->text();
    });

    QCOMPARE(inWindow, QStringList({"КИРОВА", "СОВЕТСКАЯ"}));
    QCOMPARE(afterwards, QStringList({"ЛЕНИНА"}));
    QCOMPARE(shown, QStringLiteral("ЛЕНИНА"));
}

void tst_TfFiz::passportNumberTakesSixDigitsOnly_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("number");

    // A wrong character is dropped on its own and typing goes on: 12a34 keeps the 34. A seventh
    // digit is ignored and pushes none of the first six out.
    QTest::newRow("a Latin letter") << "12a34" << "1234";
    QTest::newRow("a Cyrillic letter") << "12Б34" << "1234";
    QTest::newRow("a seventh digit") << "1234567" << "123456";
}

void tst_TfFiz::passportNumberTakesSixDigitsOnly()
{
    QFETCH(QString, typed);
    QFETCH(QString, number);

    QString shown;
    openPerson(false, 1, [&] {
        typeInto(f->fFiz->wwDBEdit3, typed);
        shown = f->fFiz->wwDBEdit3->text();
    });

    QCOMPARE(shown, number);
}

VELMAR_TEST_MAIN(tst_TfFiz)
#include "tst_TfFiz.moc"
