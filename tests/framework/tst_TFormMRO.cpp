/*
 * Checks a dialog that edits one card through qCard while the user's place is kept in a separate
 * list, qCardGrid. Each test positions the list or leaves it as opened, runs its keystrokes
 * through open(), and then looks at both the key returned and the row the list stands on. Since
 * the saved values are read from the list and not from qCard, the tests also prove that the list
 * is brought up to date after a save. The store starts with three cards, so the first number
 * offered is 4.
 */
#include "CardDialog.h"
#include "Dataset.h"
#include "Field.h"
#include "Keyboard.h"
#include "Modals.h"
#include "RecordFixture.h"
#include "TwwDBDateTimePicker.h"
#include "TwwDBLookupCombo.h"
#include "TwwDBSpinEdit.h"
#include "VelmarTestMain.h"

#include <QLineEdit>

#include <memory>

// The record dialog whose list and edited record are different queries: the card
// list qCardGrid and the one card qCard.
class TestTFormMRO : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void editingLoadsListsCurrentRecordAndListStaysOnIt();
    void newCardIsSavedAndListPositionedOnIt_data();
    void newCardIsSavedAndListPositionedOnIt();
    void cardNumberTakenByAnotherCopyIsReported();
    void cancelLeavesListWhereItWas();

private:
    // Opens the card dialog with editing allowed. act must close it, by a save or a cancel, before
    // OpenRecord can return.
    QString open(bool isNew, const std::function<void()> &act);
    static void typeInto(QWidget *control, const QString &text);

    std::unique_ptr<RecordFixture> fixture_;
    CardDialog *fCard_ = nullptr;
};

void TestTFormMRO::init()
{
    // A new store for each test and data row keeps the offered number at 4.
    fixture_ = std::make_unique<RecordFixture>();
    fCard_ = fixture_->add<CardDialog>("fCard", fixture_->qCard, fixture_->qCardGrid, fixture_->qFiz);
}

void TestTFormMRO::cleanup()
{
    fixture_.reset();
}

QString TestTFormMRO::open(bool isNew, const std::function<void()> &act)
{
    Modals::onNextDialog([act](QWidget *) { act(); });
    return fCard_->OpenRecord(isNew, true);
}

// Replaces the content of a control with text. Some controls are line edits themselves and others
// hold one inside, so both cases are tried. Without the selection, typing 10 over the offered 4
// could give a number made of both.
void TestTFormMRO::typeInto(QWidget *control, const QString &text)
{
    control->setFocus();
    Keyboard::focused();
    if (auto *edit = control->findChild<QLineEdit *>())
        edit->selectAll();
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->selectAll();
    Keyboard::type(text);
}

void TestTFormMRO::editingLoadsListsCurrentRecordAndListStaysOnIt()
{
    // The dialog is not told which card to load; it takes the key from the list's current row.
    QVERIFY(fixture_->qCardGrid->locate("ID", 2));
    QString shownNumber;
    const QString saved = open(false, [&] {
        shownNumber = fCard_->ID->text();
        typeInto(fCard_->DateZ, QStringLiteral("01.02.2024"));
        Keyboard::press(Qt::Key_Return, Qt::ShiftModifier);
    });

    QCOMPARE(shownNumber, QStringLiteral("2"));
    QCOMPARE(saved, QStringLiteral("2"));
    QCOMPARE(fixture_->qCardGrid->fieldByName("ID")->asInteger(), 2);
    // The date was changed through qCard, so seeing it here means the list was read again and then
    // put back on card 2.
    QCOMPARE(fixture_->qCardGrid->fieldByName("DateZ")->asDate(), QDate(2024, 2, 1));
}

void TestTFormMRO::newCardIsSavedAndListPositionedOnIt_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("savedId");

    // An empty number stands for accepting the one offered.
    QTest::newRow("number offered") << QString() << "4";
    QTest::newRow("number changed by the user") << "10" << "10";
}

void TestTFormMRO::newCardIsSavedAndListPositionedOnIt()
{
    QFETCH(QString, number);
    QFETCH(QString, savedId);
    QString offered;
    const QString saved = open(true, [&] {
        offered = fCard_->ID->text();
        if (!number.isEmpty())
            typeInto(fCard_->ID, number);
        // The year is typed with two digits and must be stored as 2024.
        typeInto(fCard_->DateZ, QStringLiteral("15.03.24"));
        // The full name is typed as it is listed, and the combo turns it into the person's key, 1.
        typeInto(fCard_->Fiz, QStringLiteral("ИВАНОВ ИВАН ИВАНОВИЧ"));
        Keyboard::press(Qt::Key_Return, Qt::ShiftModifier);
    });

    QCOMPARE(offered, QStringLiteral("4"));
    QCOMPARE(saved, savedId);
    // With 10 typed over the offer, the list must be found on card 10, so it is positioned by the
    // number saved and not the one offered.
    QCOMPARE(fixture_->qCardGrid->fieldByName("ID")->asString(), savedId);
    QCOMPARE(fixture_->qCardGrid->fieldByName("id_Fiz")->asInteger(), 1);
    QCOMPARE(fixture_->qCardGrid->fieldByName("DateZ")->asDate(), QDate(2024, 3, 15));
}

// The card number is the user's to see and choose: a number that another running
// copy took meanwhile is not moved on but reported, and the dialog stays open.
void TestTFormMRO::cardNumberTakenByAnotherCopyIsReported()
{
    QString message;
    bool stillOpen = false;
    const QString saved = open(true, [&] {
        // Takes number 4 after the dialog has already offered it, so the clash shows up only at
        // the save.
        fixture_->db.exec(QStringLiteral("INSERT INTO Card (ID, id_Fiz) VALUES (4, 2)"));
        typeInto(fCard_->DateZ, QStringLiteral("15.03.2024"));
        typeInto(fCard_->Fiz, QStringLiteral("ИВАНОВ ИВАН ИВАНОВИЧ"));
        Modals::answerBox(QMessageBox::Ok);
        Keyboard::press(Qt::Key_Return, Qt::ShiftModifier);
        message = Modals::lastBox().text;
        stillOpen = fCard_->isVisible();
        // The refused card is still being edited; this closes the dialog so that OpenRecord can
        // return an empty key.
        Keyboard::press(Qt::Key_Escape, Qt::ShiftModifier);
    });

    QVERIFY(message.startsWith(QStringLiteral("Проверьте полноту и правильность введенных данных!\n***\n")));
    QVERIFY(stillOpen);
    QVERIFY(saved.isEmpty());
    // The other copy's card keeps person 2, and the total is the three original cards plus that
    // one.
    QCOMPARE(fixture_->scalar("SELECT id_Fiz FROM Card WHERE ID = 4").toInt(), 2);
    QCOMPARE(fixture_->scalar("SELECT count(*) FROM Card").toInt(), 4);
}

void TestTFormMRO::cancelLeavesListWhereItWas()
{
    QVERIFY(fixture_->qCardGrid->locate("ID", 3));
    // Opening a new card must not lose the list's place, even though nothing is saved.
    const QString saved = open(true, [] { Keyboard::press(Qt::Key_Escape, Qt::ShiftModifier); });

    QVERIFY(saved.isEmpty());
    QCOMPARE(fixture_->qCardGrid->fieldByName("ID")->asInteger(), 3);
    QCOMPARE(fixture_->scalar("SELECT count(*) FROM Card").toInt(), 3);
}

VELMAR_TEST_MAIN(TestTFormMRO)
#include "tst_TFormMRO.moc"
