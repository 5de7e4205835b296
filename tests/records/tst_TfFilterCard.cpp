/*
 * Enters criteria in the filter window and checks which cards remain, by the ids in the list, the
 * text of its query and the number of times it was read. set() and setAll() enter criteria from
 * short texts, and listReadings() counts readings from the moment it is called. Criteria reach the
 * list only while cbFilter is on: a tick applies at once, typed text after typingPause, which
 * init() sets to zero so that handling pending events is enough. AppliedFilter holds the condition
 * in force, and a change that leaves it the same must not read the list again.
 */
#include "CardsFixture.h"
#include "DataSource.h"
#include "Dataset.h"
#include "DateSerial.h"
#include "LookupDropDown.h"
#include "StatusPanelBar.h"
#include "TForm1.h"
#include "TFrameM.h"
#include "TRxSwitch.h"
#include "TfFilterCard.h"
#include "TwwDBDateTimePicker.h"
#include "TwwDBEdit.h"
#include "TwwDBLookupCombo.h"
#include "TwwDBSpinEdit.h"
#include "VelmarTestMain.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Gives a serial date in the day.month.year form that set() parses back for a date picker.
QString dateText(double serial)
{
    return DateSerial::toDate(serial).toString(QStringLiteral("dd.MM.yyyy"));
}

// Keys as the keyboard sends them, one character at a time (Cyrillic included).
void type(QWidget *control, const QString &text)
{
    // The character travels as the text of the event, with no real key code, so Cyrillic letters
    // arrive just as digits do. The events go straight to the control, which needs no focus, and
    // the old text is not cleared first.
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, control, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, control, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace

// The card filter beside the main window: what it lets through, when it reads the card
// list again, its state in the window and the card pane, clearing, closing, and how it
// lives with the sorting of the list and with the card dialog.
//
// Besides the fixture's goods, card 5 holds an article "О'НИЛ" with the code "ж-7",
// card 3 one described "СКИДКА 50%" and card 1 one described "500 ШТ".
class tst_TfFilterCard : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<CardsFixture> fixture_;
    TfFilterCard *filter_ = nullptr;

    // "name=value" types the value into the control (a date picker takes it as set);
    // a bare name ticks the check box.
    void set(const QString &step)
    {
        const QString name = step.section(QLatin1Char('='), 0, 0);
        // Takes everything after the first "=", so a value may contain further ones: "Opis=x%' or
        // 1=1 or Opis like '" keeps its "1=1".
        const QString value = step.section(QLatin1Char('='), 1);
        auto *control = filter_->findChild<QWidget *>(name);
        // A wrong name marks the test as failed but returns only from set(); the test itself runs
        // on.
        QVERIFY2(control, qPrintable(name));
        // A click toggles the box, so naming it a second time would untick it.
        if (auto *box = qobject_cast<QCheckBox *>(control))
            box->click();
        else if (auto *picker = qobject_cast<TwwDBDateTimePicker *>(control))
            picker->setDate(QDate::fromString(value, QStringLiteral("dd.MM.yyyy")));
        else
            type(control, value);
        QCoreApplication::processEvents(); // a lookup combo's change is applied once it settles
    }

    // Steps are entered one after another and settle singly, so with the filter on the list may be
    // read several times on the way; the tests look at the state after the last one.
    void setAll(const QStringList &steps)
    {
        for (const QString &step : steps)
            set(step);
    }

    QString filterPanel() const { return fixture_->cardStatus()->text(2); }
    // Hears every reading of the card list from now on.
    std::unique_ptr<QSignalSpy> listReadings() const
    {
        // A reading is counted by the dataset's afterOpen signal. The spy must be made after the
        // preparing steps, or their readings would be counted too.
        return std::make_unique<QSignalSpy>(fixture_->main.cards(), &Dataset::afterOpen);
    }

private slots:
    void init()
    {
        fixture_ = std::make_unique<CardsFixture>();
        filter_ = fixture_->fFilterCard;
        // Typed text waits for no pause here; the pause has tests of its own.
        filter_->typingPause.setInterval(0);
        // The doubled apostrophe is SQL for a single one. These rows are what the tests for
        // special characters rely on: card 1 has "500 ШТ" to tell a literal percent sign from a
        // wildcard.
        fixture_->main.exec(QStringLiteral(R"(
            INSERT INTO Tovar (Id, Id_Card, Id_Predmet, Opis, Art, ID_EdIzm, Kol1, Cena1, Procent) VALUES
                (7, 5, 3, 'О''НИЛ', 'ж-7', 1, 1, 10, 20),
                (8, 3, 3, 'СКИДКА 50%', 'C-3', 1, 1, 10, 20),
                (9, 1, 3, '500 ШТ', 'A-3', 1, 1, 10, 20);
        )"));
    }

    void cleanup() { fixture_.reset(); }

    void startsOffAndEmpty()
    {
        // The state of the switch is shown in three places that must agree: the switch itself, the
        // label with its colour (grey for off, red for on) and the panel of the main window.
        QVERIFY(!filter_->cbFilter->isOn());
        QCOMPARE(filter_->lFilter->text(), QStringLiteral("ВЫКЛ"));
        QCOMPARE(filter_->lFilter->palette().color(QPalette::WindowText), QColor(128, 128, 128));
        QCOMPARE(filterPanel(), QStringLiteral("Фильтр: ВЫКЛ"));
        QCOMPARE(filter_->windowTitle(), QStringLiteral("Фильтр [Учетные карточки]"));
        QVERIFY(filter_->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(filter_->AppliedFilter.isEmpty());
    }

    void criteriaNarrowCardList_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<int>>("cards");

        // Both bounds belong to the range: 2 to 4 keeps cards 2, 3 and 4.
        QTest::newRow("numbers") << QStringList{"ID1=2", "Id2=4"} << QList<int>{2, 3, 4};
        QTest::newRow("dates, both end days included")
            << QStringList{"DateZ1=" + dateText(45010), "DateZ2=" + dateText(45020)} << QList<int>{2, 3};
        QTest::newRow("consignor") << QStringList{"Fiz=БОРИСОВА"} << QList<int>{3};
        // A name that matches no person empties the list; it is not treated as if no consignor had
        // been given.
        QTest::newRow("consignor in no list") << QStringList{"Fiz=ЯКОВЛЕВ"} << QList<int>{};
        QTest::newRow("all goods sold") << QStringList{"cbMax"} << QList<int>{2};
        QTest::newRow("open cards") << QStringList{"cbIsDateV"} << QList<int>{1, 3, 4, 5};
        // cbIsDateV brings the criterion into force and IsDateV chooses its side: unticked for
        // open cards, ticked for closed ones.
        QTest::newRow("closed cards") << QStringList{"cbIsDateV", "IsDateV"} << QList<int>{2};
        QTest::newRow("nomenclature") << QStringList{"Predmet=ШУБА"} << QList<int>{2, 5};
        QTest::newRow("description in small letters") << QStringList{"Opis=рустал"} << QList<int>{1};
        QTest::newRow("description with an apostrophe") << QStringList{"Opis=о'нил"} << QList<int>{5};
        // As a wildcard, the percent sign would find "500 ШТ" on card 1 as well; taken literally,
        // it leaves card 3 with "СКИДКА 50%".
        QTest::newRow("percent sign matches itself") << QStringList{"Opis=50%"} << QList<int>{3};
        // The whole text has to be looked for as a description, and no article has it. Were its
        // apostrophe to end the literal, 1=1 would let the cards through and the list would not be
        // empty.
        QTest::newRow("text that would end the literal")
            << QStringList{"Opis=x%' or 1=1 or Opis like '"} << QList<int>{};
        QTest::newRow("article typed in capitals, kept in small letters") << QStringList{"Art=ж-7"}
                                                                          << QList<int>{5};
        QTest::newRow("current price with kopecks") << QStringList{"CenaTek=250,5"} << QList<int>{3};
        QTest::newRow("goods in stock") << QStringList{"cbKolTek"} << QList<int>{1, 3, 5};
        // Criteria must hold together: numbers 1 to 4 and goods in stock on cards 1, 3 and 5 leave
        // cards 1 and 3.
        QTest::newRow("numbers and goods in stock") << QStringList{"ID1=1", "Id2=4", "cbKolTek"}
                                                    << QList<int>{1, 3};
    }

    // With the switch on, every change is applied (typed text after its pause).
    void criteriaNarrowCardList()
    {
        QFETCH(QStringList, steps);
        QFETCH(QList<int>, cards);
        // Switched on before the criteria are entered, so they are applied as they come in, not by
        // the switch.
        filter_->cbFilter->click();
        setAll(steps);
        QCOMPARE(fixture_->cardIds(), cards);
        // The query must contain a line made of exactly "Where " and AppliedFilter, which ties the
        // published condition to the one the list was read with.
        QVERIFY(fixture_->main.cards()->sql().contains("Where " + filter_->AppliedFilter));
    }

    // Picked with the mouse, without typing a letter.
    void consignorChosenFromList()
    {
        filter_->cbFilter->click();
        filter_->Fiz->dropDown();
        // The index counts from 0, so 1 is the second name. Emitting the signal of the drop-down
        // list takes the place of a click on the row; the combo passes its change on only when
        // pending events are handled, hence the next line.
        emit filter_->Fiz->dropDownList()->chosen(1); // АНДРЕЕВ, БОРИСОВА, ...
        QCoreApplication::processEvents();
        QCOMPARE(filter_->Fiz->text(), QStringLiteral("БОРИСОВА"));
        QCOMPARE(fixture_->cardIds(), QList<int>{3});
    }

    void switchingOnAppliesCriteriaEnteredWhileOff()
    {
        // The spy is made before the criteria are entered, to prove that entering them with the
        // switch off reads nothing.
        const auto readings = listReadings();
        setAll({"Opis=ЫЕ", "cbIsDateV"});
        QVERIFY(readings->isEmpty());
        QCOMPARE(fixture_->cardIds(), (QList<int>{1, 2, 3, 4, 5}));

        filter_->cbFilter->click();
        QCOMPARE(fixture_->cardIds(), (QList<int>{1, 3}));
        // After the filtered reading the list stands on card 1, the first of those left.
        QCOMPARE(fixture_->main.currentId(fixture_->main.cards()), 1);
    }

    void switchingOnWithoutCriteriaLeavesListAlone()
    {
        const auto readings = listReadings();
        filter_->cbFilter->click();
        // With no criterion the condition stays empty, so there is no reason to read again; just
        // the signs of the state change.
        QVERIFY(readings->isEmpty());
        QCOMPARE(fixture_->cardIds(), (QList<int>{1, 2, 3, 4, 5}));
        QCOMPARE(filterPanel(), QStringLiteral("Фильтр: ВКЛ"));
        QCOMPARE(filter_->lFilter->text(), QStringLiteral("ВКЛ"));
        QCOMPARE(filter_->lFilter->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    }

    void unchangedSelectionLeavesListAlone_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("step");

        // These steps change a control but not the condition: a closed mark without its criterion,
        // one end of a range without the other, and a different name that still belongs to no one.
        QTest::newRow("closed without the closing date") << QStringList{"cbKolTek"} << "IsDateV";
        QTest::newRow("one number of two") << QStringList{"cbKolTek"} << "ID1=3";
        QTest::newRow("one date of two") << QStringList{} << "DateZ2=" + dateText(45020);
        QTest::newRow("another name in no list") << QStringList{"Fiz=ЯК"} << "Fiz=ОВ";
    }

    void unchangedSelectionLeavesListAlone()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, step);
        filter_->cbFilter->click();
        setAll(before);
        // Taken after the preparing steps, which may well read the list themselves; only the last
        // step must leave both the condition and the list alone.
        const QString applied = filter_->AppliedFilter;
        const auto readings = listReadings();
        set(step);
        QCOMPARE(filter_->AppliedFilter, applied);
        QVERIFY(readings->isEmpty());
    }

    void clearingSwitchesOffAndEmptiesEveryCriterion()
    {
        filter_->cbFilter->click();
        setAll({"ID1=1", "Id2=3", "DateZ1=" + dateText(45000), "DateZ2=" + dateText(45100), "Fiz=СИДОРОВ",
                "cbMax", "cbIsDateV", "IsDateV", "Predmet=ЧАСЫ", "Opis=НАСТ", "Art=A-1", "CenaTek=90",
                "cbKolTek"});
        // The criteria contradict one another, so the empty list shows that they were in force
        // before the clearing.
        QCOMPARE(fixture_->cardIds(), QList<int>{});

        filter_->bClear->click();
        QVERIFY(!filter_->cbFilter->isOn());
        QCOMPARE(fixture_->cardIds(), (QList<int>{1, 2, 3, 4, 5}));
        QCOMPARE(filterPanel(), QStringLiteral("Фильтр: ВЫКЛ"));
        // Goes through the child controls by type, not by name, so the line edits inside spin
        // edits and combos are checked too, and a criterion added later is covered without a
        // change here.
        for (const QLineEdit *edit : filter_->findChildren<QLineEdit *>())
            QVERIFY2(edit->text().isEmpty(), qPrintable(edit->objectName()));
        for (const QCheckBox *box : filter_->findChildren<QCheckBox *>())
            QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));
    }

    void closingSwitchesOffAndKeepsCriteria()
    {
        // Opened through the main window's own handler, as the user would open it.
        fixture_->main.form1()->FrameM1_nbFilterClick(nullptr);
        QVERIFY(filter_->isVisible());
        filter_->cbFilter->click();
        set("cbKolTek");
        QCOMPARE(fixture_->cardIds(), (QList<int>{1, 3, 5}));

        // Closing the window turns the switch off and reads the whole list, but leaves the ticks.
        // After the window is opened again, one click on the switch is enough to get cards 1, 3
        // and 5 back.
        QVERIFY(filter_->close());
        QVERIFY(!filter_->isVisible());
        QVERIFY(!filter_->cbFilter->isOn());
        QCOMPARE(filterPanel(), QStringLiteral("Фильтр: ВЫКЛ"));
        QCOMPARE(fixture_->cardIds(), (QList<int>{1, 2, 3, 4, 5}));
        QVERIFY(filter_->cbKolTek->isChecked());

        fixture_->main.form1()->FrameM1_nbFilterClick(nullptr);
        filter_->cbFilter->click();
        QCOMPARE(fixture_->cardIds(), (QList<int>{1, 3, 5}));
    }

    void ctrlQInCardListShowsMinimisedWindowRestored()
    {
        // Qt counts a minimised window as visible, so the check of isMinimized() is the one that
        // shows it was restored.
        filter_->showMinimized();
        QTest::keyClick(fixture_->main.form1()->cardPane()->_g, Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(filter_->isVisible());
        QVERIFY(!filter_->isMinimized());
    }

    // A price typed key by key reads the list once, after the typing pauses.
    void typedTextIsAppliedOnceTypingPauses()
    {
        // Replaces the zero pause from init() with 300 ms: long enough that the five characters go
        // in before it runs out.
        filter_->typingPause.setInterval(300);
        filter_->cbFilter->click();
        const auto readings = listReadings();
        type(filter_->CenaTek, QStringLiteral("250,5"));
        QCoreApplication::processEvents();
        QVERIFY(readings->isEmpty());
        QTRY_COMPARE(readings->count(), 1);
        // Waits longer than the pause, so that a second reading caused by an earlier key would
        // show up in the count.
        QTest::qWait(400);
        QCOMPARE(readings->count(), 1);
        QCOMPARE(fixture_->cardIds(), QList<int>{3});
    }

    // A tick does not wait, and takes the text still waiting for its pause along.
    void tickAppliesAtOnceWithPendingText()
    {
        // A minute cannot pass during the test, so the one reading counted below must come from
        // the tick.
        filter_->typingPause.setInterval(60000);
        filter_->cbFilter->click();
        const auto readings = listReadings();
        type(filter_->ID1, QStringLiteral("1"));
        type(filter_->Id2, QStringLiteral("4"));
        QVERIFY(readings->isEmpty());
        filter_->cbKolTek->click();
        QCOMPARE(readings->count(), 1);
        // The pause has to be stopped once its text is applied, or it would run out later for a
        // text already in force. Without the pending numbers, card 5 would be in the list as well.
        QVERIFY(!filter_->typingPause.isActive());
        QCOMPARE(fixture_->cardIds(), (QList<int>{1, 3}));
    }

    void windowGoesBesideCardList_data()
    {
        QTest::addColumn<QRect>("list");
        QTest::addColumn<QPoint>("place");
        const QRect screen(0, 0, 1600, 1000); // the window is 500 x 400
        // At the right there is room when 800 + 500 = 1300 stays within 1600. In the next row 1400
        // + 500 = 1900 does not, so the window goes below, at 30 + 400 = 430, and ends at 830 of
        // 1000.
        QTest::newRow("room at the right") << QRect(0, 30, 800, 400) << QPoint(800, 30);
        QTest::newRow("no room at the right: below") << QRect(0, 30, 1400, 400) << QPoint(0, 430);
        // The width fits, but 700 + 400 = 1100 passes the lower edge, so the window is raised to
        // 1000 - 400 = 600. In the last row neither the right nor the space below 900 is enough,
        // and the window overlaps the list at the same height.
        QTest::newRow("at the right, kept on the screen") << QRect(0, 700, 800, 200) << QPoint(800, 600);
        QTest::newRow("no room anywhere: inside the screen") << QRect(0, 0, 1400, 900) << QPoint(0, 600);
    }

    // The card list stays in sight: the window takes the first of the places at its side
    // that the screen has room for.
    void windowGoesBesideCardList()
    {
        QFETCH(QRect, list);
        QFETCH(QPoint, place);
        // besideList() works on plain rectangles, so the places can be checked for a made-up
        // screen without showing a window.
        QCOMPARE(TfFilterCard::besideList(list, QSize(500, 400), QRect(0, 0, 1600, 1000)), place);
    }

    // The place the user gives the window is kept in the settings file for the next start.
    void windowOpensBesideCardListThenWhereLeft()
    {
        TFrameM *cards = fixture_->main.form1()->cardPane();
        fixture_->main.form1()->FrameM1_nbFilterClick(nullptr);
        // Waits until the window is really on the screen, since its position and frame size are
        // not settled before that.
        QVERIFY(QTest::qWaitForWindowExposed(filter_));
        const QRect list = TfFilterCard::cardListArea();
        QVERIFY(cards->rect().translated(cards->mapToGlobal(QPoint(0, 0))).contains(list));
        QCOMPARE(filter_->pos(), TfFilterCard::besideList(list, filter_->frameGeometry().size(),
                                                          cards->screen()->availableGeometry()));

        // Shifted from the computed place, so that the second window could not come to stand there
        // by the usual calculation.
        const QPoint chosen = filter_->pos() + QPoint(30, -40);
        filter_->move(chosen);
        filter_->close();
        TfFilterCard next;
        next.show();
        QVERIFY(QTest::qWaitForWindowExposed(&next));
        QCOMPARE(next.pos(), chosen);
    }

    void sortingKeepsFilterAndFilterKeepsSorting()
    {
        filter_->cbFilter->click();
        set("cbKolTek");
        // Goods in stock leave cards 1, 3 and 5, which by name become 3, 5, 1. Limiting the
        // numbers to 1 to 3 then drops card 5 and must keep the order 3, 1.
        fixture_->main.form1()->FrameM1_gTitleButtonClick(QStringLiteral("Name"));
        QCOMPARE(fixture_->cardIds(), (QList<int>{3, 5, 1})); // БОРИСОВА, ГРОМОВ, СИДОРОВ

        setAll({"ID1=1", "Id2=3"});
        QCOMPARE(fixture_->cardIds(), (QList<int>{3, 1}));
        // The sorting has to remain the last line, since SQL requires Order By to follow Where.
        QCOMPARE(fixture_->main.cards()->sql().last(), QStringLiteral("Order By Name"));

        filter_->cbFilter->click();
        QCOMPARE(fixture_->cardIds(), (QList<int>{2, 3, 4, 5, 1}));
        // With the filter off, the Where line is gone entirely and the sorting chosen under the
        // filter remains.
        QCOMPARE(fixture_->main.cards()->sql(),
                 (QStringList{"Select *", "from qCardGrid", "Order By Name"}));
    }
};

VELMAR_TEST_MAIN(tst_TfFilterCard)
#include "tst_TfFilterCard.moc"
