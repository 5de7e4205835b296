/*
 * Drives the record dialogs through real key presses and clicks against a small store built anew
 * for each test. A test passes open() a function to run inside the dialog; that function types,
 * saves or cancels, and copies what it sees into local variables. OpenRecord then returns the
 * saved key, or an empty string after a cancel, and the test compares the copies, the table and
 * the dataset. The checks stay outside the function because a failing QCOMPARE only returns from
 * the function it stands in, which would leave the dialog open. The program clock is fixed for the
 * whole run.
 */
#include "DataSource.h"
#include "Dataset.h"
#include "Field.h"
#include "GorodDialog.h"
#include "Keyboard.h"
#include "Modals.h"
#include "PersonDialog.h"
#include "RecordFixture.h"
#include "ProgramClock.h"
#include "TApplication.h"
#include "TwwDBDateTimePicker.h"
#include "TwwDBEdit.h"
#include "TwwDBLookupCombo.h"
#include "VelmarTestMain.h"

#include <QLabel>
#include <QPushButton>

#include <memory>

// The record dialog on a small store: modes, new records, required fields, saving,
// cancelling, the keys, and the lookup combos' missing names.
class TestTFormM : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void openingShowsModeOnDesignCaption_data();
    void openingShowsModeOnDesignCaption();
    void newRecordTakesGreatestKeyPlusOne_data();
    void newRecordTakesGreatestKeyPlusOne();
    void newRecordTakesDefaultsFromConstants_data();
    void newRecordTakesDefaultsFromConstants();
    void firstEmptyRequiredFieldIsReportedAndFocused();
    void emptiedLookupIsReportedWhateverKeyItHolds_data();
    void emptiedLookupIsReportedWhateverKeyItHolds();
    void shiftEnterSavesTextJustTyped();
    void shiftEnterInReadOnlyModeDoesNothing();
    void refusedPostKeepsDialogOpenAndSecondSaveSucceeds();
    void badDateGivesOneMessageOnSaveAndNoneOnCancel_data();
    void badDateGivesOneMessageOnSaveAndNoneOnCancel();
    void cancellingDiscardsAppendedRecord_data();
    void cancellingDiscardsAppendedRecord();
    void enterMovesToNextFieldAndPlainEscDoesNothing();
    void unlistedNameIsAddedThroughItsDialogAndSelected();
    void cancelledAdditionSelectsNothingAndKeepsFocus();
    void missingAdditionDialogIsReported();
    void refusingComboDropsUnlistedText();
    void hiddenKeyTakenByAnotherCopyMovesToNextFreeKey();

private:
    // Opens dialog, runs act inside it, and returns what OpenRecord returned.
    QString open(TFormM *dialog, bool isNew, bool canEdit, const std::function<void(TFormM *)> &act,
                 const QString &presetValue = QString(), const QString &presetField = QString());
    // Hands the control back so that calls chain, as in focusOn(fFiz_->Gorod)->selectAll().
    template<class T>
    static T *focusOn(T *control)
    {
        control->setFocus();
        Keyboard::focused();
        return control;
    }
    // Static, so that the lambdas without a capture can call it.
    static void saveWithShiftEnter() { Keyboard::press(Qt::Key_Return, Qt::ShiftModifier); }
    static void cancelWithShiftEsc() { Keyboard::press(Qt::Key_Escape, Qt::ShiftModifier); }

    // Replaced before every test and every data row, so a row added or a key used up by one case
    // never shifts the keys another expects.
    std::unique_ptr<RecordFixture> fixture_;
    // Raw pointers handed out by fixture_->add and set again by each init(); they are valid only
    // while the current fixture lives.
    GorodDialog *fGorod_ = nullptr;
    PersonDialog *fFiz_ = nullptr;
};

// A minute before midnight: a default date and its year and month come from one moment.
void TestTFormM::initTestCase()
{
    // Qt Test runs this before any _data function, so the expected dates built there already come
    // from the fixed clock: 31.12.2025, year 2025, month 12.
    ProgramClock::setFixed(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)));
}

void TestTFormM::cleanupTestCase()
{
    ProgramClock::reset();
}

void TestTFormM::init()
{
    fixture_ = std::make_unique<RecordFixture>();
    // The person dialog gets the city and issuer lists for its lookup combos. The names given here
    // matter: the city combo's missing-dialog message refers to its addition dialog as fGorod.
    fFiz_ = fixture_->add<PersonDialog>("fFiz", fixture_->qFiz, fixture_->qGorod, fixture_->qKem);
    fGorod_ = fixture_->add<GorodDialog>("fGorod", fixture_->qGorod);
}

void TestTFormM::cleanup()
{
    fixture_.reset();
}

// The handler is queued before OpenRecord, which comes back only once the dialog is closed. So act
// has to end with a save that succeeds or with a cancel. act is copied into the handler, which
// therefore does not depend on the reference parameter.
QString TestTFormM::open(TFormM *dialog, bool isNew, bool canEdit, const std::function<void(TFormM *)> &act,
                         const QString &presetValue, const QString &presetField)
{
    Modals::onNextDialog([dialog, act](QWidget *) { act(dialog); });
    return dialog->OpenRecord(isNew, canEdit, presetValue, presetField);
}

void TestTFormM::openingShowsModeOnDesignCaption_data()
{
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<bool>("canEdit");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<Dataset::State>("state");

    QTest::newRow("new") << true << true << "Город [Новый]" << Dataset::State::Insert;
    QTest::newRow("edit") << false << true << "Город [Изменение]" << Dataset::State::Edit;
    QTest::newRow("read-only") << false << false << "Город [Только просмотр]" << Dataset::State::Browse;
}

// Every opening starts from the design caption, so suffixes never pile up.
void TestTFormM::openingShowsModeOnDesignCaption()
{
    // The same dialog object is opened three times on purpose: a suffix added to the caption shown
    // last would give "Город [Новый] [Новый]" on the second pass.
    QFETCH(bool, isNew);
    QFETCH(bool, canEdit);
    QFETCH(QString, caption);
    QFETCH(Dataset::State, state);

    for (int opening = 0; opening < 3; ++opening) {
        QString shownCaption;
        Dataset::State shownState = Dataset::State::Inactive;
        bool panelEnabled = false;
        open(fGorod_, isNew, canEdit, [&](TFormM *dialog) {
            shownCaption = dialog->windowTitle();
            shownState = fixture_->qGorod->state();
            panelEnabled = dialog->_p1->isEnabled() && dialog->_bOK->isEnabled();
            cancelWithShiftEsc();
        });
        QCOMPARE(shownCaption, caption);
        QCOMPARE(shownState, state);
        QCOMPARE(panelEnabled, canEdit);
        // Every mode, Insert and Edit included, must leave the dataset browsing, or the next pass
        // would start from an unfinished record.
        QCOMPARE(fixture_->qGorod->state(), Dataset::State::Browse);
    }
}

void TestTFormM::newRecordTakesGreatestKeyPlusOne_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("savedId");

    QTest::newRow("empty table") << "" << "1";
    // Keys 1 and 41 give 42: gaps below the greatest key are not filled.
    QTest::newRow("lower keys free") << "INSERT INTO Proiz (id, Name) VALUES (1, 'А'), (41, 'Б')" << "42";
}

void TestTFormM::newRecordTakesGreatestKeyPlusOne()
{
    QFETCH(QString, rows);
    QFETCH(QString, savedId);
    // No rows means the table stays empty, where the first key is 1.
    if (!rows.isEmpty())
        fixture_->db.exec(rows);
    Dataset qProiz(&fixture_->db.connection());
    qProiz.setSql({"Select *", "From Proiz", "Order By Name"});
    qProiz.open();
    // GorodDialog is reused on another table's dataset, which shows that the key comes from the
    // dataset it was given and not from the city table.
    auto *fProiz = fixture_->add<GorodDialog>("fProiz", &qProiz);

    const QString saved = open(fProiz, true, true, [](TFormM *) {
        Keyboard::type(QStringLiteral("Завод"));
        saveWithShiftEnter();
    });

    // The typed "Завод" is stored in capitals, and the dataset is left standing on the record just
    // saved.
    QCOMPARE(saved, savedId);
    QCOMPARE(fixture_->scalar("SELECT Name FROM Proiz WHERE id = " + savedId).toString(), QStringLiteral("ЗАВОД"));
    QCOMPARE(qProiz.fieldByName("id")->asString(), savedId);
}

void TestTFormM::newRecordTakesDefaultsFromConstants_data()
{
    QTest::addColumn<QString>("constants");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("expected");

    // Each constants entry is a piece of SQL added to the select list; its alias is the table
    // name, an underscore and the field to fill. DATE, YEAR and MONTH are words replaced by the
    // clock's values in any letter case, while other values are taken as they are.
    const QDate today = ProgramClock::today();
    QTest::newRow("DATE") << "'DATE' AS Fiz_DR" << "DR" << QVariant(today);
    QTest::newRow("date in lower case") << "'date' AS Fiz_Kogda" << "Kogda" << QVariant(today);
    QTest::newRow("YEAR") << "'YEAR' AS Fiz_Kv" << "Kv" << QVariant(today.year());
    QTest::newRow("MONTH") << "'Month' AS Fiz_Kv" << "Kv" << QVariant(today.month());
    QTest::newRow("a value") << "5 AS Fiz_Kv" << "Kv" << QVariant(5);
    // Adds no column of its own: the 2 comes from the Fiz_ID_Gorod column that the test updates in
    // Const.
    QTest::newRow("column of the constants row") << "" << "ID_Gorod" << QVariant(2);
    QTest::newRow("empty leaves the field") << "'' AS Fiz_Dom" << "Dom" << QVariant();
    QTest::newRow("replaces the preset") << "'ПЕТРОВ' AS Fiz_Name" << "Name" << QVariant("ПЕТРОВ");
    QTest::newRow("stops the new id") << "77 AS Fiz_id" << "id" << QVariant(77);
    // The alias begins with another table's name, so Kv of the person stays null.
    QTest::newRow("other table's column") << "5 AS Tovar_Kv" << "Kv" << QVariant();
}

void TestTFormM::newRecordTakesDefaultsFromConstants()
{
    QFETCH(QString, constants);
    QFETCH(QString, field);
    QFETCH(QVariant, expected);
    fixture_->db.exec(QStringLiteral("UPDATE Const SET Fiz_ID_Gorod = 2"));
    // For the first row this reads "Select *, 'DATE' AS Fiz_DR From Const".
    fixture_->setConstSql({constants.isEmpty() ? "Select *" : "Select *, " + constants, "From Const"});

    QVariant value;
    open(fFiz_, true, true, [&](TFormM *) {
        // Read while the dialog is open, because the cancel that follows discards the record. The
        // preset ИВАНОВ goes into Name, and only the ПЕТРОВ row shows a constant winning over it.
        value = fixture_->qFiz->fieldByName(field)->value();
        cancelWithShiftEsc();
    }, QStringLiteral("ИВАНОВ"), QStringLiteral("Name"));

    // Null is tested apart because a null and an empty string both turn into the same empty text
    // and would compare as equal. The other values are compared as text, so the field's own number
    // or date type does not matter.
    if (expected.isNull())
        QVERIFY2(value.isNull(), qPrintable(value.toString()));
    else
        QCOMPARE(value.toString(), expected.toString());
}

void TestTFormM::firstEmptyRequiredFieldIsReportedAndFocused()
{
    QStringList messages;
    QList<QWidget *> focused;
    open(fFiz_, true, true, [&](TFormM *) {
        // The first pass types nothing, so Name is reported. That report leaves the focus in Name,
        // which is why the second pass can type the name straight away; the next empty required
        // field, DR, is then reported.
        for (const QString &name : {QString(), QStringLiteral("Иванов")}) {
            Keyboard::type(name);
            // The answer is queued before the save, since the box holds up the key press until it
            // is answered.
            Modals::answerBox(QMessageBox::Ok);
            saveWithShiftEnter();
            messages << Modals::lastBox().text;
            focused << Keyboard::focused();
        }
        cancelWithShiftEsc();
    });

    QCOMPARE(messages, QStringList({"Не указано обязательное значение:\nФамилия Имя Отчество *",
                                    "Не указано обязательное значение:\nДата рождения *"}));
    // The focus must land on the reported field each time, and neither refused save may add to the
    // two people in the store.
    QCOMPARE(focused, QList<QWidget *>({fFiz_->Name, fFiz_->DR}));
    QCOMPARE(fixture_->scalar("SELECT count(*) FROM Fiz").toInt(), 2);
}

void TestTFormM::emptiedLookupIsReportedWhateverKeyItHolds_data()
{
    QTest::addColumn<bool>("allowClearKey");
    QTest::addColumn<QVariant>("keyLeft");

    // With clearing not allowed, deleting the text leaves key 1 in the field, yet the save must
    // still be refused: what counts as empty is the shown text, not the key.
    QTest::newRow("key kept") << false << QVariant(1);
    QTest::newRow("key cleared") << true << QVariant();
}

void TestTFormM::emptiedLookupIsReportedWhateverKeyItHolds()
{
    QFETCH(bool, allowClearKey);
    QFETCH(QVariant, keyLeft);
    fFiz_->Gorod->setAllowClearKey(allowClearKey);
    // Editing opens the dataset's current record, so the person is chosen before the dialog opens.
    QVERIFY(fixture_->qFiz->locate("id", 1));

    QString message;
    QWidget *focused = nullptr;
    QVariant key;
    open(fFiz_, false, true, [&](TFormM *) {
        focusOn(fFiz_->Gorod)->selectAll();
        Keyboard::press(Qt::Key_Delete);
        Modals::answerBox(QMessageBox::Ok);
        saveWithShiftEnter();
        message = Modals::lastBox().text;
        focused = Keyboard::focused();
        // Taken before the cancel, which would undo the change being checked.
        key = fixture_->qFiz->fieldByName("ID_Gorod")->value();
        cancelWithShiftEsc();
    });

    QCOMPARE(message, QStringLiteral("Не указано обязательное значение:\nГород *"));
    QCOMPARE(focused, fFiz_->Gorod);
    // Nullness is compared first because a null key converted to int would read as 0.
    QCOMPARE(key.isNull(), keyLeft.isNull());
    if (!keyLeft.isNull())
        QCOMPARE(key.toInt(), keyLeft.toInt());
}

void TestTFormM::shiftEnterSavesTextJustTyped()
{
    // The focus never leaves the edit between typing and saving, so the save itself has to carry
    // the pending text into the record. The store holds three cities, hence key 4.
    const QString saved = open(fGorod_, true, true, [](TFormM *) {
        Keyboard::type(QStringLiteral("Тара"));
        saveWithShiftEnter();
    });

    QCOMPARE(saved, QStringLiteral("4"));
    QCOMPARE(fixture_->scalar("SELECT Name FROM Gorod WHERE id = 4").toString(), QStringLiteral("ТАРА"));
    QCOMPARE(fixture_->qGorod->state(), Dataset::State::Browse);
    QCOMPARE(fixture_->qGorod->fieldByName("Name")->asString(), QStringLiteral("ТАРА"));
}

void TestTFormM::shiftEnterInReadOnlyModeDoesNothing()
{
    bool stillOpen = false;
    const QString saved = open(fGorod_, false, false, [&](TFormM *dialog) {
        // The focus goes to the cancel button because the field panel is disabled in this mode.
        // Shift+Enter must neither save nor press the focused button.
        focusOn(dialog->_bCancel);
        saveWithShiftEnter();
        stillOpen = dialog->isVisible();
        cancelWithShiftEsc();
    });

    QVERIFY(stillOpen);
    QVERIFY(saved.isEmpty());
}

void TestTFormM::refusedPostKeepsDialogOpenAndSecondSaveSucceeds()
{
    // One long word of 51 characters, which the post refuses; the short name typed later goes
    // through.
    const QString tooLong(51, QLatin1Char('W'));
    QString message;
    bool stillOpen = false;
    QString kept;
    const QString saved = open(fGorod_, true, true, [&](TFormM *dialog) {
        Keyboard::type(tooLong);
        Modals::answerBox(QMessageBox::Ok);
        saveWithShiftEnter();
        message = Modals::lastBox().text;
        // Staying open is not enough: the record must still be in Insert, or the second save would
        // have nothing to post.
        stillOpen = dialog->isVisible() && fixture_->qGorod->state() == Dataset::State::Insert;
        kept = fGorod_->Name->text();
        // Selecting everything makes the new name replace the long text instead of being added to
        // it.
        focusOn(fGorod_->Name)->selectAll();
        Keyboard::type(QStringLiteral("Тара"));
        saveWithShiftEnter();
    });

    QVERIFY(message.startsWith(QStringLiteral("Проверьте полноту и правильность введенных данных!\n***\n")));
    // The fixed heading takes 55 characters, so more than 60 means that a reason follows it.
    QVERIFY(message.size() > 60);
    QVERIFY(stillOpen);
    QCOMPARE(kept, tooLong);
    // The refused attempt uses up no key: the second save still gets 4.
    QCOMPARE(saved, QStringLiteral("4"));
    QCOMPARE(fixture_->scalar("SELECT Name FROM Gorod WHERE id = 4").toString(), QStringLiteral("ТАРА"));
}

void TestTFormM::badDateGivesOneMessageOnSaveAndNoneOnCancel_data()
{
    QTest::addColumn<bool>("save"); // else cancel
    QTest::addColumn<bool>("byKey"); // else by the button
    QTest::newRow("Shift+Enter") << true << true;
    QTest::newRow("Сохранить") << true << false;
    QTest::newRow("Shift+Esc") << false << true;
    QTest::newRow("Отмена") << false << false;
}

// A date that is no date, typed just before the save: the save says so once, naming the
// field, and keeps the dialog open on it; a cancel throws it away without a word.
void TestTFormM::badDateGivesOneMessageOnSaveAndNoneOnCancel()
{
    QFETCH(bool, save);
    QFETCH(bool, byKey);
    QStringList errors;
    // Gathers errors that reach the application's handler. The list must stay empty, because a bad
    // date is to be reported by the dialog's own message box and not a second time here.
    TApplication::setOnException([&errors](const QString &error) { errors << error; });
    QWidget *focused = nullptr;
    bool stillOpen = false;
    const QString saved = open(fFiz_, true, true, [&](TFormM *dialog) {
        Keyboard::type(QStringLiteral("Иванов"));
        // Enter moves from the name to the birth date, so the next text lands in DR.
        Keyboard::press(Qt::Key_Return);
        Keyboard::type(QStringLiteral("32.13.2026"));
        if (save)
            Modals::answerBox(QMessageBox::Ok); // a cancel expects none: any box fails the test
        if (byKey)
            Keyboard::press(save ? Qt::Key_Return : Qt::Key_Escape, Qt::ShiftModifier);
        else
            QTest::mouseClick(save ? dialog->_bOK : dialog->_bCancel, Qt::LeftButton);
        stillOpen = dialog->isVisible();
        // A refused save leaves the dialog open, and it must be cancelled here for OpenRecord to
        // return.
        if (stillOpen) {
            focused = Keyboard::focused();
            cancelWithShiftEsc();
        }
    });
    // The handler refers to the local errors list, so it is removed before the list goes away. It
    // also comes before the checks, since a failing one leaves the function at once.
    TApplication::setOnException(nullptr);

    QCOMPARE(errors, QStringList());
    QVERIFY(saved.isEmpty());
    QCOMPARE(fixture_->scalar("SELECT count(*) FROM Fiz").toInt(), 2);
    QCOMPARE(stillOpen, save);
    if (save) {
        // The whole list of box texts is compared, so a second message would fail the test as
        // surely as a wrong one.
        QCOMPARE(Modals::texts(), QStringList({"Проверьте полноту и правильность введенных данных!\n***\n"
                                               "Дата рождения: '32.13.2026' не является датой"}));
        QCOMPARE(focused, fFiz_->DR);
    } else {
        QCOMPARE(Modals::texts(), QStringList());
    }
}

void TestTFormM::cancellingDiscardsAppendedRecord_data()
{
    QTest::addColumn<int>("way");
    QTest::newRow("Отмена") << 0;
    QTest::newRow("Shift+Esc") << 1;
    QTest::newRow("close box") << 2;
}

void TestTFormM::cancellingDiscardsAppendedRecord()
{
    // The button, the key and closing the window must all end alike. A name is typed first so that
    // there is something to discard.
    QFETCH(int, way);
    const QString saved = open(fGorod_, true, true, [way](TFormM *dialog) {
        Keyboard::type(QStringLiteral("Тара"));
        if (way == 0)
            QTest::mouseClick(dialog->_bCancel, Qt::LeftButton);
        else if (way == 1)
            cancelWithShiftEsc();
        else
            dialog->close();
    });

    QVERIFY(saved.isEmpty());
    QCOMPARE(fixture_->scalar("SELECT count(*) FROM Gorod").toInt(), 3);
    QCOMPARE(fixture_->qGorod->state(), Dataset::State::Browse);
    // The table and the open dataset are counted separately: an appended row could be missing from
    // the table and still linger in the list.
    QCOMPARE(fixture_->qGorod->recordCount(), 3);
}

void TestTFormM::enterMovesToNextFieldAndPlainEscDoesNothing()
{
    QWidget *afterEnter = nullptr;
    bool openAfterEsc = false;
    open(fFiz_, true, true, [&](TFormM *dialog) {
        // Name is still empty here, so moving on with Enter does not demand a value; required
        // fields are checked by the save.
        Keyboard::press(Qt::Key_Return);
        afterEnter = Keyboard::focused();
        Keyboard::press(Qt::Key_Escape);
        openAfterEsc = dialog->isVisible();
        cancelWithShiftEsc();
    });

    QCOMPARE(afterEnter, fFiz_->DR);
    QVERIFY(openAfterEsc);
}

void TestTFormM::unlistedNameIsAddedThroughItsDialogAndSelected()
{
    QString addCaption;
    QString presetName;
    QVariant selected;
    QString shown;
    open(fFiz_, true, true, [&](TFormM *) {
        // Two dialogs are nested here. The outer one has already used its handler, so a second is
        // queued for the addition dialog that Tab opens when the combo is left with an unknown
        // name. The key press returns after that dialog has closed, which is why the selection can
        // be read right after it.
        focusOn(fFiz_->Gorod);
        Keyboard::type(QStringLiteral("Тара"));
        Modals::onNextDialog([&](QWidget *) {
            addCaption = fGorod_->windowTitle();
            presetName = fGorod_->Name->text();
            saveWithShiftEnter();
        });
        Keyboard::press(Qt::Key_Tab);
        selected = fixture_->qFiz->fieldByName("ID_Gorod")->value();
        shown = fFiz_->Gorod->text();
        cancelWithShiftEsc();
    });

    QCOMPARE(addCaption, QStringLiteral("Город [Новый]"));
    // The typed "Тара" reaches the new city's name in capitals, and the city saved under key 4
    // becomes the person's selection.
    QCOMPARE(presetName, QStringLiteral("ТАРА"));
    QCOMPARE(selected.toInt(), 4);
    QCOMPARE(shown, QStringLiteral("ТАРА"));
    QCOMPARE(fixture_->scalar("SELECT Name FROM Gorod WHERE id = 4").toString(), QStringLiteral("ТАРА"));
}

void TestTFormM::cancelledAdditionSelectsNothingAndKeepsFocus()
{
    QVERIFY(fixture_->qFiz->locate("id", 1));
    QWidget *focused = nullptr;
    QVariant selected;
    QString shown;
    open(fFiz_, false, true, [&](TFormM *) {
        focusOn(fFiz_->Gorod)->selectAll();
        Keyboard::type(QStringLiteral("Тара"));
        // This cancel closes only the addition dialog; the person dialog stays open until the
        // cancel at the end.
        Modals::onNextDialog([](QWidget *) { cancelWithShiftEsc(); });
        Keyboard::press(Qt::Key_Tab);
        focused = Keyboard::focused();
        selected = fixture_->qFiz->fieldByName("ID_Gorod")->value();
        shown = fFiz_->Gorod->text();
        cancelWithShiftEsc();
    });

    // The combo goes back to the city it held, key 1 with its name, and keeps the focus although
    // Tab was pressed.
    QCOMPARE(focused, fFiz_->Gorod);
    QCOMPARE(selected.toInt(), 1);
    QCOMPARE(shown, QStringLiteral("ЯРОСЛАВЛЬ"));
    QCOMPARE(fixture_->scalar("SELECT count(*) FROM Gorod").toInt(), 3);
}

void TestTFormM::missingAdditionDialogIsReported()
{
    // With the dialog gone, the combo has nothing to open for an unknown name. The pointer dangles
    // until the next init(), so nothing below may use it.
    delete fGorod_;
    QString message;
    QString shown;
    open(fFiz_, true, true, [&](TFormM *) {
        focusOn(fFiz_->Gorod);
        Keyboard::type(QStringLiteral("Тара"));
        Modals::answerBox(QMessageBox::Ok);
        Keyboard::press(Qt::Key_Tab);
        message = Modals::lastBox().text;
        shown = fFiz_->Gorod->text();
        cancelWithShiftEsc();
    });

    QCOMPARE(message, QStringLiteral("Не найдена форма fGorod!"));
    // Unlike after a cancelled addition, the typed text stays in the combo.
    QCOMPARE(shown, QStringLiteral("ТАРА"));
}

void TestTFormM::refusingComboDropsUnlistedText()
{
    QVERIFY(fixture_->qFiz->locate("id", 1));
    QWidget *focused = nullptr;
    QString shown;
    QVariant key;
    open(fFiz_, false, true, [&](TFormM *) {
        // No answer or dialog handler is queued for this combo: it offers no addition, and drops
        // the text without a message. The old issuer, key 1, comes back and the focus stays.
        focusOn(fFiz_->Kem)->selectAll();
        Keyboard::type(QStringLiteral("Нет такого"));
        Keyboard::press(Qt::Key_Tab);
        focused = Keyboard::focused();
        shown = fFiz_->Kem->text();
        key = fixture_->qFiz->fieldByName("Id_Kem")->value();
        cancelWithShiftEsc();
    });

    QCOMPARE(focused, fFiz_->Kem);
    QCOMPARE(shown, QStringLiteral("ОВД КИРОВСКОГО РАЙОНА"));
    QCOMPARE(key.toInt(), 1);
}

// Another running copy takes the key this dialog was given: the city, whose key the
// user never sees, is saved under the next free one.
void TestTFormM::hiddenKeyTakenByAnotherCopyMovesToNextFreeKey()
{
    const QString saved = open(fGorod_, true, true, [this](TFormM *) {
        // Run inside the dialog, after the new record was given key 4 (three cities, greatest key
        // 3). The save finds 4 taken and moves on to 5, leaving the other copy's row as it was.
        fixture_->db.exec(QStringLiteral("INSERT INTO Gorod (id, Name) VALUES (4, 'ОМСК')"));
        Keyboard::type(QStringLiteral("Тара"));
        saveWithShiftEnter();
    });

    QCOMPARE(saved, QStringLiteral("5"));
    QCOMPARE(fixture_->scalar("SELECT Name FROM Gorod WHERE id = 5").toString(), QStringLiteral("ТАРА"));
    QCOMPARE(fixture_->scalar("SELECT Name FROM Gorod WHERE id = 4").toString(), QStringLiteral("ОМСК"));
    QCOMPARE(fixture_->qGorod->fieldByName("id")->asString(), QStringLiteral("5"));
}

// The .moc include that follows is needed because a class with Q_OBJECT is defined in this source
// file; without it the program does not link.
VELMAR_TEST_MAIN(TestTFormM)
#include "tst_TFormM.moc"
