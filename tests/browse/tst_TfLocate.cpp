/*
 * Drives the search windows TfLocate and TfLocateDoc against lists in a test database and checks
 * what the user would see: the columns offered, the typed text and its colour, the current record,
 * and when the window closes. A test builds a BrowseFixture, inserts the rows it needs, makes a
 * search, puts a TFrameM over a dataset and opens that dataset. The search then opens through
 * ShowLocate or, over a modal list, with F7. Keys go through Keyboard or QTest, and Modals acts on
 * modal windows, so its instructions must be given before such a window opens.
 */
#include "ApplicationComponents.h"
#include "BrowseFixture.h"
#include "VelmarTestMain.h"
#include "Dataset.h"
#include "Modals.h"
#include "TDMSprav.h"
#include "TFrameM.h"
#include "TfLocate.h"
#include "TfLocateDoc.h"
#include "Keyboard.h"
#include "LookupDropDown.h"
#include "YearLookupCombo.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QVBoxLayout>
#include <QLineEdit>

class TestTfLocate : public QObject
{
    Q_OBJECT

private slots:

    // Qt Test calls a slot whose name ends in _data to fill a table, then runs the slot of the
    // same name once per row. QFETCH reads the columns by name, so names and types must agree in
    // both slots.
    void offersPlainColumnsAndPreselects_data();
    void offersPlainColumnsAndPreselects();
    void listWithoutSearchableColumnsAsksForOne();
    void typingFindsCapitalisedNames();
    void choosingAnotherColumnEmptiesText();
    void searchWithinYear_data();
    void searchWithinYear();
    void choosingAnotherYearEmptiesText();
    void noActsLeavesYearEmpty();
    void keysThatClose_data();
    void keysThatClose();
    void closesWhenAnotherWindowIsActivated();
    void searchesOverModalList();

private:
    static QStringList entries(const TfLocate *search);
    static QString currentName(const Dataset *dataSet);
    static TfLocate *makeSearch(const char *name, bool forDocuments = false);
    static void addPersons(BrowseFixture &fx);
    static void addYearActs(BrowseFixture &fx);
};

QStringList TestTfLocate::entries(const TfLocate *search)
{
    QStringList labels;
    for (int i = 0; i < search->cbField->count(); ++i)
        labels << search->cbField->itemText(i);
    return labels;
}

QString TestTfLocate::currentName(const Dataset *dataSet)
{
    return dataSet->fieldByName("Name")->asString();
}

// The search is named and added to ApplicationComponents. In searchesOverModalList nothing hands
// it to the frame, yet F7 there must open this very object. Callers that need TfLocateDoc members
// pass true and cast the result back.
TfLocate *TestTfLocate::makeSearch(const char *name, bool forDocuments)
{
    TfLocate *search = forDocuments ? new TfLocateDoc : new TfLocate;
    search->setObjectName(QLatin1String(name));
    ApplicationComponents::add(search);
    return search;
}

void TestTfLocate::addPersons(BrowseFixture &fx)
{
    // The ids do not follow the alphabet: sorted by name the order is 3, 4, 2, 1. Tests rely on
    // this, expecting АБРАМОВ ОЛЕГ first on opening and ИВАНОВ ИВАН ahead of ИВАНОВА МАРИЯ.
    fx.execAll({"INSERT INTO Gorod (id, Name) VALUES (1, 'КЛИН')",
                "INSERT INTO Fiz (id, Name, Dom, ID_Gorod) VALUES (1, 'ПЕТРОВ ПЁТР', '1', 1), "
                "(2, 'ИВАНОВА МАРИЯ', '2', 1), (3, 'АБРАМОВ ОЛЕГ', '3', 1), (4, 'ИВАНОВ ИВАН', '4', 1)"});
    fx.dm()->qGorod->open();
    fx.dm()->qStreetAll->open();
}

void TestTfLocate::addYearActs(BrowseFixture &fx)
{
    // Each triple is id, number and year. Number 1 belongs to act 1 in 2024 and to act 4 in 2025,
    // while number 2 exists in 2024 alone, so the year decides which act a number finds.
    fx.addActs({{1, 1, 2024}, {2, 2, 2024}, {3, 12, 2024}, {4, 1, 2025}, {5, 3, 2025}, {6, 12, 2025}});
}

void TestTfLocate::offersPlainColumnsAndPreselects_data()
{
    QTest::addColumn<bool>("persons"); // else the card list
    QTest::addColumn<QString>("preselect");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QString>("chosen");
    const QStringList cards{"З", "№ карты", "ФИО комитента"};
    QTest::newRow("card number") << false << "ID" << cards << "№ карты";
    // The preselected field name is matched whatever its case.
    QTest::newRow("name in other case") << false << "name" << cards << "ФИО комитента";
    QTest::newRow("none: the first") << false << "" << cards << "З";
    QTest::newRow("a date column: the first") << false << "DateZ" << cards << "З";
    QTest::newRow("not shown: the first") << false << "ID_Fiz" << cards << "З";
    // Four grid columns are set for this row but two are offered: DR is a date and lGorod a
    // looked-up value. Since lGorod is not offered, preselecting it falls back to the first entry.
    QTest::newRow("no dates, no looked-up values") << true << "lGorod" << QStringList{"Фамилия Имя Отчество", "Дом"}
                                                   << "Фамилия Имя Отчество";
}

void TestTfLocate::offersPlainColumnsAndPreselects()
{
    QFETCH(bool, persons);
    QFETCH(QString, preselect);
    QFETCH(QStringList, offered);
    QFETCH(QString, chosen);
    BrowseFixture fx;
    Dataset *list = persons ? fx.dm()->qFiz : fx.dm()->qCardGrid;
    if (persons)
        addPersons(fx);
    else
        fx.addCards(2);
    TfLocate *search = makeSearch("fLocate");
    TFrameM *frame = fx.hostFrame(list);
    // Name is captioned ФИО here, yet the entry expected for it is Фамилия Имя Отчество: the
    // offered labels are not the grid captions.
    if (persons)
        frame->_g->setColumns({{"Name", 40, "ФИО", false}, {"DR", 10, "", false}, {"lGorod", 20, "", false},
                               {"Dom", 5, "", false}});
    list->open();

    search->ShowLocate("Учетные карточки", frame->_g, preselect);

    QCOMPARE(search->windowTitle(), QStringLiteral("Поиск: Учетные карточки"));
    QCOMPARE(entries(search), offered);
    QCOMPARE(search->cbField->currentText(), chosen);
    QCOMPARE(search->eValue->text(), QString());
    search->hide();
}

void TestTfLocate::listWithoutSearchableColumnsAsksForOne()
{
    BrowseFixture fx;
    fx.addCards(1);
    TfLocate *search = makeSearch("fLocate");
    TFrameM *frame = fx.hostFrame(fx.dm()->qCardGrid);
    // Both columns are dates, which the search does not offer, so the column list must come out
    // empty.
    frame->_g->setColumns({{"DateZ", 18, "Дата", false}, {"DateV", 18, "Дата закрытия", false}});
    fx.dm()->qCardGrid->open();
    // This has to precede ShowLocate: a modal box waits for an answer, and the poll in Modals
    // supplies it. Every box gets OK, and boxes() then tells how many came.
    Modals::answerEveryBox(QMessageBox::Ok);

    search->ShowLocate("Карточки", frame->_g, QString());

    QTRY_COMPARE(Modals::boxes().size(), 1);
    QCOMPARE(Modals::boxes()[0].text, QStringLiteral("Выберите поле для поиска!"));
    QTRY_COMPARE(search->focusWidget(), search->cbField);
    QVERIFY(search->isVisible());
    QCOMPARE(search->cbField->count(), 0);
    search->hide();
}

void TestTfLocate::typingFindsCapitalisedNames()
{
    BrowseFixture fx;
    addPersons(fx);
    TfLocate *search = makeSearch("fLocate");
    Dataset *persons = fx.dm()->qFiz;
    TFrameM *frame = fx.hostFrame(persons);
    persons->open();
    search->ShowLocate("Физические лица", frame->_g, QString());
    QCOMPARE(currentName(persons), QStringLiteral("АБРАМОВ ОЛЕГ"));

    // Typed in lower case, the text must appear in capitals, which is how the names are stored.
    Keyboard::type(search->eValue, "ива");
    QCOMPARE(search->eValue->text(), QStringLiteral("ИВА"));
    // Two names begin with ИВА; the first in list order is taken, id 4 rather than id 2.
    QCOMPARE(currentName(persons), QStringLiteral("ИВАНОВ ИВАН"));
    QCOMPARE(search->eValue->palette().color(QPalette::Base), TfLocate::foundColor);
    // The grid's current row must have moved along with the dataset, not just the record behind
    // it.
    QCOMPARE(frame->_g->currentIndex().row(), persons->currentRow());

    // No name begins with ИВАХ, so a miss changes the colour and leaves the record found by ИВА
    // current.
    Keyboard::type(search->eValue, "х");
    QCOMPARE(search->eValue->text(), QStringLiteral("ИВАХ"));
    QCOMPARE(currentName(persons), QStringLiteral("ИВАНОВ ИВАН"));
    QCOMPARE(search->eValue->palette().color(QPalette::Base), TfLocate::notFoundColor);

    // Emptied at one stroke: nothing is searched, the colour and the record stay.
    Keyboard::press(search->eValue, Qt::Key_A, Qt::ControlModifier);
    // With everything selected, one Backspace empties the text in a single change. Deleting letter
    // by letter would pass through ИВА again, which is found and would turn the colour back.
    Keyboard::press(search->eValue, Qt::Key_Backspace);
    QCOMPARE(search->eValue->text(), QString());
    QCOMPARE(currentName(persons), QStringLiteral("ИВАНОВ ИВАН"));
    QCOMPARE(search->eValue->palette().color(QPalette::Base), TfLocate::notFoundColor);
    search->hide();
}

void TestTfLocate::choosingAnotherColumnEmptiesText()
{
    BrowseFixture fx;
    addPersons(fx);
    TfLocate *search = makeSearch("fLocate");
    TFrameM *frame = fx.hostFrame(fx.dm()->qFiz);
    fx.dm()->qFiz->open();
    search->ShowLocate("Физические лица", frame->_g, QString());
    // Some text has to be there first, or the check that choosing a column empties it would prove
    // nothing.
    Keyboard::type(search->eValue, "3");

    search->cbField->setCurrentIndex(search->cbField->findText("Дом"));

    QCOMPARE(search->eValue->text(), QString());
    Keyboard::type(search->eValue, "3");
    QCOMPARE(currentName(fx.dm()->qFiz), QStringLiteral("АБРАМОВ ОЛЕГ"));
    search->hide();
}

void TestTfLocate::searchWithinYear_data()
{
    QTest::addColumn<QString>("year"); // "as opened": the year the dialog chose
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("foundId"); // 0: nothing found, the list stays
    // Acts 1 and 4 both have number 1; the year 2025 leaves act 4.
    QTest::newRow("the latest year as opened") << "as opened" << "1" << 4;
    QTest::newRow("an earlier year") << "2024" << "12" << 3;
    // Number 2 exists, but as act 2 of 2024, so a search limited to 2025 must miss it.
    QTest::newRow("no such number that year") << "2025" << "2" << 0;
    QTest::newRow("year emptied: every year") << "" << "2" << 2;
}

void TestTfLocate::searchWithinYear()
{
    QFETCH(QString, year);
    QFETCH(QString, number);
    QFETCH(int, foundId);
    BrowseFixture fx;
    addYearActs(fx);
    // The cast holds because passing true makes makeSearch build a TfLocateDoc.
    auto *search = static_cast<TfLocateDoc *>(makeSearch("fLocateDoc", true));
    Dataset *acts = fx.dm()->qAktUcenka;
    TFrameM *frame = fx.hostFrame(acts);
    frame->_g->setColumns({{"Nom", 10, "№", false}, {"DateZ", 12, "Дата", false}});
    acts->open();
    // Act 5 is the answer to none of the rows, so a hit has to move the record, and a miss shows
    // as the list still standing on 5.
    QVERIFY(acts->locate("Id", 5));

    search->ShowLocate("Акты об уценке", frame->_g, QString());
    QCOMPARE(search->cbG->text(), QStringLiteral("2025"));
    // DateZ is left out as a date, and the entry reads Nom although the grid caption is №.
    QCOMPARE(entries(search), QStringList{"Nom"});
    // The year is set before the number is typed, because choosing another year empties the text.
    if (year != "as opened")
        search->cbG->setText(year);
    Keyboard::type(search->eValue, number);

    // A foundId of 0 stands for a miss, where act 5 must still be current.
    QCOMPARE(acts->fieldByName("Id")->asInteger(), foundId ? foundId : 5);
    QCOMPARE(search->eValue->palette().color(QPalette::Base),
             foundId ? TfLocate::foundColor : TfLocate::notFoundColor);
    search->hide();
}

void TestTfLocate::choosingAnotherYearEmptiesText()
{
    BrowseFixture fx;
    addYearActs(fx);
    auto *search = static_cast<TfLocateDoc *>(makeSearch("fLocateDoc", true));
    TFrameM *frame = fx.hostFrame(fx.dm()->qAktUcenka);
    fx.dm()->qAktUcenka->open();
    search->ShowLocate("Акты об уценке", frame->_g, QString());
    Keyboard::type(search->eValue, "1");

    // The open list takes the keys, as a pop-up does.
    Keyboard::press(search->cbG, Qt::Key_F4); // the same year chosen again: the text stays
    QVERIFY(search->cbG->isDroppedDown());
    Keyboard::press(search->cbG->dropDownList(), Qt::Key_Return);
    QVERIFY(!search->cbG->isDroppedDown());
    QCOMPARE(search->cbG->text(), QStringLiteral("2025"));
    QCOMPARE(search->eValue->text(), QStringLiteral("1"));

    Keyboard::press(search->cbG, Qt::Key_F4);
    // The years are listed in ascending order with 2025 current, so one step up reaches 2024.
    Keyboard::press(search->cbG->dropDownList(), Qt::Key_Up);
    Keyboard::press(search->cbG->dropDownList(), Qt::Key_Return);
    QCOMPARE(search->cbG->text(), QStringLiteral("2024"));
    QCOMPARE(search->eValue->text(), QString());
    search->hide();
}

void TestTfLocate::noActsLeavesYearEmpty()
{
    BrowseFixture fx;
    auto *search = static_cast<TfLocateDoc *>(makeSearch("fLocateDoc", true));
    TFrameM *frame = fx.hostFrame(fx.dm()->qAktUcenka);
    fx.dm()->qAktUcenka->open();

    // Without acts there is no year to choose; opening the search and typing into it must still
    // work, with the typed number simply not found.
    search->ShowLocate("Акты об уценке", frame->_g, QString());
    Keyboard::type(search->eValue, "1");

    QCOMPARE(search->cbG->text(), QString());
    // The years come from the same acts as the list, each once and sorted, so the latest is the
    // last row.
    QCOMPARE(search->qG->sql(), (QStringList{"Select Distinct G", "from qAktUcenka", "Order By G"}));
    QCOMPARE(search->eValue->palette().color(QPalette::Base), TfLocate::notFoundColor);
    search->hide();
}

void TestTfLocate::keysThatClose_data()
{
    QTest::addColumn<bool>("inText"); // else in the column list
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("stays");
    QTest::newRow("Enter in the text") << true << int(Qt::Key_Return) << int(Qt::NoModifier) << false;
    QTest::newRow("Shift+Esc") << true << int(Qt::Key_Escape) << int(Qt::ShiftModifier) << false;
    // Here the focus is in the column list: the shortcut must close the window from there too, and
    // with Ctrl held as well.
    QTest::newRow("Ctrl+Shift+Esc") << false << int(Qt::Key_Escape) << int(Qt::ShiftModifier | Qt::ControlModifier)
                                    << false;
    QTest::newRow("Esc alone") << true << int(Qt::Key_Escape) << int(Qt::NoModifier) << true;
    // Enter in the column list confirms the column and moves on to the text instead of closing.
    QTest::newRow("Enter in the column list") << false << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
}

void TestTfLocate::keysThatClose()
{
    QFETCH(bool, inText);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, stays);
    BrowseFixture fx;
    addPersons(fx);
    TfLocate *search = makeSearch("fLocate");
    TFrameM *frame = fx.hostFrame(fx.dm()->qFiz);
    fx.dm()->qFiz->open();
    search->ShowLocate("Физические лица", frame->_g, QString());
    // The two controls have different types, so one branch is cast to QWidget to give the
    // conditional a common type.
    QWidget *control = inText ? static_cast<QWidget *>(search->eValue) : search->cbField;
    control->setFocus();

    Keyboard::press(control, key, Qt::KeyboardModifiers(modifiers));

    QCOMPARE(search->isVisible(), stays);
    // The focus started in the column list, so finding it in the text field shows that Enter moved
    // it.
    if (stays && !inText)
        QCOMPARE(search->focusWidget(), search->eValue);
    search->hide();
}

void TestTfLocate::closesWhenAnotherWindowIsActivated()
{
    BrowseFixture fx;
    addPersons(fx);
    TfLocate *search = makeSearch("fLocate");
    TFrameM *frame = fx.hostFrame(fx.dm()->qFiz);
    fx.dm()->qFiz->open();
    fx.host()->show();
    QVERIFY(QTest::qWaitForWindowActive(fx.host()));
    search->ShowLocate("Физические лица", frame->_g, QString());
    // The search must really have been active before the host is activated, otherwise there is no
    // loss of activation for it to react to.
    QVERIFY(QTest::qWaitForWindowActive(search));
    Keyboard::type(search->eValue, "пет");

    fx.host()->activateWindow();

    // Activation changes arrive through the event loop, hence the retrying check.
    QTRY_VERIFY(!search->isVisible());
    // Closing this way keeps the record that was found while typing.
    QCOMPARE(currentName(fx.dm()->qFiz), QStringLiteral("ПЕТРОВ ПЁТР"));
}

// The reference-book lists are modal windows: the search opened from one comes up above
// it, takes the keys the user types there, and Enter closes it without the list taking
// that Enter as its edit command. Closing the list takes the search with it for good.
void TestTfLocate::searchesOverModalList()
{
    BrowseFixture fx;
    addPersons(fx);
    TfLocate *search = makeSearch("fLocate");
    Dataset *persons = fx.dm()->qFiz;
    QDialog list;
    list.setObjectName(QStringLiteral("fFizList"));
    list.resize(700, 400);
    auto *frame = new TFrameM(&list);
    frame->setObjectName(QStringLiteral("FrameM1"));
    frame->setDataSet(persons);
    (new QVBoxLayout(&list))->addWidget(frame);
    persons->open();
    int edits = 0;
    frame->_Navigator->setOnClick(frame->_U, [&edits](QObject *) { ++edits; });
    // A failed QVERIFY inside the lambda returns from the lambda alone. Modals then rejects the
    // list, exec() ends and the test goes on, so this flag shows whether the steps ran to their
    // end.
    bool searched = false;

    // Registered before exec(), which does not return until the list closes; the steps run from
    // the event loop inside it.
    Modals::whenShown(&list, [&] {
        frame->_g->setFocus();
        // The key goes to the native window, not to a chosen widget, so it takes the same route
        // through focus and shortcuts as a real one.
        QTest::keyClick(list.windowHandle(), Qt::Key_F7);
        QVERIFY(search->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), search);
        for (const QChar letter : QStringLiteral("ива")) {
            // The letters go to whichever window has the focus, so they reach the text field only
            // if the search really took the keyboard from the modal list.
            QTest::sendKeyEvent(QTest::Press, QGuiApplication::focusWindow(), Qt::Key_unknown, QString(letter), {});
            QTest::sendKeyEvent(QTest::Release, QGuiApplication::focusWindow(), Qt::Key_unknown, QString(letter), {});
        }
        QCOMPARE(search->eValue->text(), QStringLiteral("ИВА"));
        QCOMPARE(currentName(persons), QStringLiteral("ИВАНОВ ИВАН"));
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
        QVERIFY(!search->isVisible());
        QCOMPARE(edits, 0);
        QCOMPARE(currentName(persons), QStringLiteral("ИВАНОВ ИВАН"));

        list.activateWindow(); // as a window manager does when the window above it goes
        QVERIFY(QTest::qWaitForWindowActive(&list));
        QTest::keyClick(list.windowHandle(), Qt::Key_F7);
        QTRY_COMPARE(QApplication::activeWindow(), search);
        searched = true;
        // The list is closed while the search is still open above it, which must hide the search
        // too.
        list.reject();
    });
    list.exec();

    QVERIFY(searched);
    QVERIFY(!search->isVisible());
    list.show();
    // Lets pending events run, so that a search brought back by showing the list would be visible
    // to the next check.
    QCoreApplication::processEvents();
    QVERIFY(!search->isVisible());
    list.hide();
}

// The class is declared in a .cpp file, so the moc output included below is what supplies its
// meta-object, through which Qt Test finds the slots.
VELMAR_TEST_MAIN(TestTfLocate)
#include "tst_TfLocate.moc"
