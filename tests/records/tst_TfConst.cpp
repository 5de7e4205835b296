/*
 * Edits the single row of constants through its dialog and checks the outcome in three places: the
 * control, the dataset and the database. openConstants() runs a step inside the open dialog; what
 * the step copies into locals is compared after the dialog is gone. Message boxes are answered
 * with Ok and their texts gathered in the fixture's journal, so a refusal is recognised by its
 * text and a plain save by an empty journal.
 */
#include "Modals.h"
#include "VelmarTestMain.h"
#include "ReferenceBooksFixture.h"

#include "Dataset.h"
#include "Field.h"
#include "Keyboard.h"
#include "TDMSprav.h"
#include "TfConst.h"
#include "TwwDBEdit.h"
#include "TwwDBSpinEdit.h"

#include <QLineEdit>

#include <memory>

// The constants dialog: the one row saved in place, the commission percentage kept
// within 1 to 100 and required.
class tst_TfConst : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void percentageKeptWithinBounds_data();
    void percentageKeptWithinBounds();
    void savesTheOneRowInPlace_data();
    void savesTheOneRowInPlace();
    void emptyPercentageIsNotSaved();
    void textWithNulNamesTheFieldAsTheDialogDoes();

private:
    // Opens the constants as the main menu does (or as a new record) and runs step in it.
    QString openConstants(const std::function<void()> &step, bool isNew = false);
    // Takes the focus and the text separately, because in a spin edit the line edit is a child of
    // the control; for a plain edit the same object is passed twice. An empty text only selects
    // the old one and removes nothing.
    static void typeInto(QWidget *control, QLineEdit *text, const QString &typed);
    static void save() { Keyboard::press(Qt::Key_Return, Qt::ShiftModifier); }

    std::unique_ptr<ReferenceBooksFixture> f;
};

void tst_TfConst::init()
{
    // The journal belongs to the fixture, so the fixture is made first and its journal is
    // registered anew for each test.
    f = std::make_unique<ReferenceBooksFixture>();
    Modals::answerEveryBox(QMessageBox::Ok);
    Modals::journalInto(&f->journal);
}

void tst_TfConst::cleanup()
{
    f.reset();
}

QString tst_TfConst::openConstants(const std::function<void()> &step, bool isNew)
{
    // The step must be waiting before OpenRecord() shows the dialog, as the dialog is shown within
    // that call.
    Modals::whenShown(f->fConst, step);
    return f->fConst->OpenRecord(isNew, true, QString(), QStringLiteral("Name"));
}

void tst_TfConst::typeInto(QWidget *control, QLineEdit *text, const QString &typed)
{
    control->setFocus();
    Keyboard::focused();
    text->selectAll();
    Keyboard::type(typed);
}

void tst_TfConst::percentageKeptWithinBounds_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("kept");

    // Numbers outside go to the nearer bound: 0 becomes 1 and 150 becomes 100. The bound itself is
    // allowed, so 100 stays as typed.
    QTest::newRow("below") << "0" << 1;
    QTest::newRow("above") << "150" << 100;
    QTest::newRow("within") << "55" << 55;
    QTest::newRow("upper bound") << "100" << 100;
}

// The bound takes the place of the typed number as soon as the field is left.
void tst_TfConst::percentageKeptWithinBounds()
{
    QFETCH(QString, typed);
    QFETCH(int, kept);

    QVariant shown;
    double stored = 0;
    openConstants([&] {
        TwwDBSpinEdit *percentage = f->fConst->wwDBSpinEdit2;
        typeInto(percentage, percentage->findChild<QLineEdit *>(), typed);
        // Tab leaves the field, which brings the bound into force. Both values are read before any
        // save, so the test shows that the record holds the corrected number too and not just the
        // control.
        Keyboard::press(Qt::Key_Tab);
        shown = percentage->value();
        stored = f->module->qConst->fieldByName("Tovar_Procent")->asFloat();
    });

    QCOMPARE(shown.toDouble(), double(kept));
    QCOMPARE(stored, double(kept));
}

void tst_TfConst::savesTheOneRowInPlace_data()
{
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<QString>("caption");

    // Both rows expect the caption of an edit: with one row of constants, a request for a new
    // record must still open the existing one.
    QTest::newRow("from the main menu") << false << "Константы и значения по умолчанию [Изменение]";
    QTest::newRow("even when asked for a new one") << true << "Константы и значения по умолчанию [Изменение]";
}

void tst_TfConst::savesTheOneRowInPlace()
{
    QFETCH(bool, isNew);
    QFETCH(QString, caption);

    QString shownCaption;
    openConstants(
        [&] {
            shownCaption = f->fConst->windowTitle();
            typeInto(f->fConst->wwDBEdit2, f->fConst->wwDBEdit2, QStringLiteral("Сидорова"));
            save();
        },
        isNew);

    QCOMPARE(shownCaption, caption);
    QCOMPARE(f->journal, QStringList());
    // The count shows that no second row was added, and the percentage of 20, which the test does
    // not touch, that saving one field leaves this other one as it was. An empty journal means the
    // save raised no message.
    QCOMPARE(f->db.scalar("SELECT count(*) FROM Const").toInt(), 1);
    QCOMPARE(f->db.scalar("SELECT Buhgalter FROM Const").toString(), QStringLiteral("Сидорова"));
    QCOMPARE(f->db.scalar("SELECT Tovar_Procent FROM Const").toDouble(), 20.0);
    QCOMPARE(f->module->qConst->recordCount(), 1);
    // The dataset must be back in browsing, not left in the middle of an edit.
    QCOMPARE(f->module->qConst->state(), Dataset::State::Browse);
}

void tst_TfConst::emptyPercentageIsNotSaved()
{
    bool openAfterSave = false;
    QWidget *focused = nullptr;
    openConstants([&] {
        TwwDBSpinEdit *percentage = f->fConst->wwDBSpinEdit2;
        // With an empty text typeInto() just selects the 20, and del() then deletes the selection.
        typeInto(percentage, percentage->findChild<QLineEdit *>(), QString());
        percentage->findChild<QLineEdit *>()->del();
        save();
        // Read inside the step, while the dialog is still up: a refused save must keep it open
        // with the focus on the percentage.
        openAfterSave = f->fConst->isVisible();
        focused = Keyboard::focused();
    });

    // The message repeats the label as it stands on the form, with its line break and asterisk.
    QCOMPARE(f->journal, QStringList({"Не указано обязательное значение:\n% комиссионного\nвознаграждения *"}));
    QVERIFY(openAfterSave);
    QCOMPARE(focused, f->fConst->wwDBSpinEdit2);
    QCOMPARE(f->db.scalar("SELECT Tovar_Procent FROM Const").toDouble(), 20.0);
}

// The constants' fields carry no labels of their own: the refusal names the field by
// the dialog's caption, not by its column.
void tst_TfConst::textWithNulNamesTheFieldAsTheDialogDoes()
{
    bool stayedOpen = false;
    openConstants([&] {
        // As pasted from another program: the text reaches the record with its NUL.
        f->module->qConst->fieldByName("Predpriyatie")->setAsString(QStringLiteral("ООО") + QChar(0)
                                                                     + QStringLiteral("Ромашка"));
        // Visibility is read between the save and the cancel: after the cancel it would no longer
        // tell whether the save had been refused.
        save();
        stayedOpen = f->fConst->isVisible();
        f->fConst->_bCancelClick();
    });
    QVERIFY(stayedOpen);
    QCOMPARE(f->journal, QStringList{QStringLiteral("Проверьте полноту и правильность введенных данных!\n***\n"
                                                    "Текст содержит недопустимый знак (код 0): Предприятие")});
}

VELMAR_TEST_MAIN(tst_TfConst)
#include "tst_TfConst.moc"
