/*
 * Exercises the numbering and date rules of the act dialog: which number a new act is offered,
 * when a changed date leads to a question about the number, and what stops a save. The tests add
 * acts first, then call openNew or openForEdit, which register a step and open the dialog; the
 * step acts as the user and leaves its findings in captured locals. The id that comes back is
 * empty when nothing was saved. Messages gather in the fixture's journal in the order they appear,
 * so comparing it also checks which came first. Years are taken relative to the program clock,
 * which is fixed for the whole class.
 */
#include "ActsFixture.h"
#include "EnterExitDatePicker.h"
#include "Modals.h"
#include "VelmarTestMain.h"

#include "Dataset.h"
#include "Field.h"
#include "TDMSprav.h"
#include "TfAktUcenka.h"
#include "TwwDBSpinEdit.h"
#include "ProgramClock.h"

#include <QLineEdit>
#include <QPushButton>

#include <memory>

using Button = QMessageBox::StandardButton;

namespace {

const QString question = QStringLiteral("Изменить № документа?");
const QString saved = QStringLiteral("сохранено");

// For example, duplicate(7, 2024) gives "Документ №7 2024г. уже имеется!".
QString duplicate(int number, int year)
{
    return QStringLiteral("Документ №%1 %2г. уже имеется!").arg(number).arg(year);
}

// A day of this year other than today.
QDate otherDayThisYear()
{
    // Stepping back a day is the rule, but on 1 January that would land in the previous year, so
    // day 1 goes forward to 2 January. With the clock at 31 December the result is 30 December.
    const QDate today = ProgramClock::today();
    return today.dayOfYear() > 1 ? today.addDays(-1) : today.addDays(1);
}

void typeDate(EnterExitDatePicker *picker, const QDate &date)
{
    // The click puts the focus into the picker, which matters to the tests that go on to leave it
    // by Tab or by saving. Selecting everything makes the typed date replace the old one.
    QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(5, picker->height() / 2));
    picker->selectAll();
    QTest::keyClicks(picker, date.toString(QStringLiteral("dd.MM.yyyy")));
}

void typeNumber(TwwDBSpinEdit *edit, const QString &number)
{
    QTest::mouseClick(edit, Qt::LeftButton);
    // A typed "5" must replace a proposed "1", not be added to it.
    edit->selectAll();
    QTest::keyClicks(edit, number);
}

// The control that has the focus in the dialog, or gets it when the dialog is active again.
QString focusedName(const QWidget *dialog)
{
    const QWidget *focused = dialog->focusWidget();
    // An empty name stands for no focused control, so a comparison with an expected name fails
    // without a null pointer being read.
    return focused ? focused->objectName() : QString();
}

} // namespace

class tst_TFormMRODocY : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void proposesNextNumberOfThisYear_data();
    void proposesNextNumberOfThisYear();
    void newActDateChange_data();
    void newActDateChange();
    void saveChecks_data();
    void saveChecks();
    void editedActNeverOffersANumber();
    void leavingDateBySaveAsksFirst_data();
    void leavingDateBySaveAsksFirst();

private:
    // Acts of last year: №1 in March and №7 in December; №1 of the year before.
    void addThreeActs();
    QString openNew(const std::function<void()> &step);
    QString openForEdit(int actId, const std::function<void()> &step);

    // Built anew for each data row, so the tests can add acts under the same ids 1, 2 and 3 every
    // time.
    std::unique_ptr<ActsFixture> f;
};

// The last day of the year: the next number still belongs to this year.
void tst_TFormMRODocY::initTestCase()
{
    // Qt Test runs this before the _data functions, so the rows they build from today's date
    // already see the fixed day.
    ProgramClock::setFixed(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)));
}

void tst_TFormMRODocY::cleanupTestCase()
{
    ProgramClock::reset();
}

void tst_TFormMRODocY::init()
{
    f = std::make_unique<ActsFixture>();
    Modals::answerEveryBox(QMessageBox::Ok);
    Modals::journalInto(&f->journal);
}

void tst_TFormMRODocY::cleanup()
{
    f.reset();
}

void tst_TFormMRODocY::addThreeActs()
{
    // The arguments are id, number and date. Last year's highest number is 7, so its next is 8,
    // while number 1 is taken both last year and the year before. This year has no act, so a new
    // one is offered 1.
    f->addAct(1, 1, QDate(ActsFixture::year(1), 3, 10));
    f->addAct(2, 7, QDate(ActsFixture::year(1), 12, 28));
    f->addAct(3, 1, QDate(ActsFixture::year(2), 5, 20));
}

// Acts a test needs must be added before this call, since it opens the acts first. The step runs
// while OpenRecord is waiting, and the returned id is empty if the dialog closed without saving.
QString tst_TFormMRODocY::openNew(const std::function<void()> &step)
{
    f->openActs();
    Modals::whenShown(f->dialog, step);
    return f->dialog->OpenRecord(true, true);
}

QString tst_TFormMRODocY::openForEdit(int actId, const std::function<void()> &step)
{
    f->openActs();
    // OpenRecord is given no id: the act to edit is the one the list stands on, so it has to be
    // located first.
    f->module->qAktUcenka->locate(QStringLiteral("Id"), actId);
    Modals::whenShown(f->dialog, step);
    return f->dialog->OpenRecord(false, true);
}

void tst_TFormMRODocY::proposesNextNumberOfThisYear_data()
{
    // Zero in either of the first two columns means that no such act is added.
    QTest::addColumn<int>("lastYearsNumber");
    QTest::addColumn<int>("thisYearsNumber");
    QTest::addColumn<int>("proposed");

    QTest::newRow("no acts at all") << 0 << 0 << 1;
    QTest::newRow("a high number last year: № 1 of this year") << 57 << 0 << 1;
    // The next number is 4 + 1 = 5; counting across years would give 58.
    QTest::newRow("acts this year as well") << 57 << 4 << 5;
}

void tst_TFormMRODocY::proposesNextNumberOfThisYear()
{
    QFETCH(int, lastYearsNumber);
    QFETCH(int, thisYearsNumber);
    QFETCH(int, proposed);
    // Dated 31 December, the last day that still belongs to the previous year.
    if (lastYearsNumber)
        f->addAct(1, lastYearsNumber, QDate(ActsFixture::year(1), 12, 31));
    if (thisYearsNumber)
        f->addAct(2, thisYearsNumber, ProgramClock::today());

    QString caption, number, selected, focused;
    QDate date;
    openNew([&] {
        caption = f->dialog->windowTitle();
        number = f->dialog->Nom->text();
        // The selection is read from the line edit inside the spin control. It must equal the
        // whole number, so that typing replaces the proposal at once.
        selected = f->dialog->Nom->findChild<QLineEdit *>()->selectedText();
        focused = focusedName(f->dialog);
        date = f->dialog->DateZ->date();
    });

    QCOMPARE(caption, QStringLiteral("АКТ об уценке [Новый]"));
    QCOMPARE(number, QString::number(proposed));
    QCOMPARE(selected, number);
    QCOMPARE(focused, QStringLiteral("Nom"));
    QCOMPARE(date, ProgramClock::today());
    QVERIFY(f->journal.isEmpty());
}

void tst_TFormMRODocY::newActDateChange_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("typedNumber");
    QTest::addColumn<Button>("answer");
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<QString>("number");

    const QDate lastDecember(ActsFixture::year(1), 12, 28);
    // Last year's highest number is 7, so Yes gives 8; No in the next row keeps the 1 proposed for
    // this year.
    QTest::newRow("back into last year, Yes: its next number")
        << lastDecember << QString() << QMessageBox::Yes << QStringList{question} << "8";
    QTest::newRow("back into last year, No: the number stays")
        << lastDecember << QString() << QMessageBox::No << QStringList{question} << "1";
    QTest::newRow("the same date again") << ProgramClock::today() << QString() << QMessageBox::Yes << QStringList() << "1";
    QTest::newRow("another day of this year, the number still next")
        << otherDayThisYear() << QString() << QMessageBox::Yes << QStringList() << "1";
    // The typed 5 is not this year's next number, so even a move within the year asks, and Yes
    // brings back 1. In the row above the number is already 1 and there is nothing to ask.
    QTest::newRow("another day of this year, a number typed")
        << otherDayThisYear() << "5" << QMessageBox::Yes << QStringList{question} << "1";
}

void tst_TFormMRODocY::newActDateChange()
{
    QFETCH(QDate, date);
    QFETCH(QString, typedNumber);
    QFETCH(Button, answer);
    QFETCH(QStringList, told);
    QFETCH(QString, number);
    addThreeActs();
    // Queued even for the rows that expect no question; there the empty journal proves that none
    // was shown.
    Modals::answerBox(answer);

    QString shown;
    openNew([&] {
        if (!typedNumber.isEmpty())
            typeNumber(f->dialog->Nom, typedNumber);
        typeDate(f->dialog->DateZ, date);
        // Leaving the field is what brings the question, not the typing. The number is read after
        // this, when the answer has already taken effect.
        QTest::keyClick(f->dialog->DateZ, Qt::Key_Tab);
        shown = f->dialog->Nom->text();
    });

    QCOMPARE(f->journal, told);
    QCOMPARE(shown, number);
}

void tst_TFormMRODocY::saveChecks_data()
{
    QTest::addColumn<int>("actId"); // 0: a new act
    QTest::addColumn<QVariant>("number");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QStringList>("told");
    // Empty means the save goes through and the dialog closes; a name means it stays open with the
    // focus there.
    QTest::addColumn<QString>("focused");

    const int lastYear = ActsFixture::year(1);
    const QDate february(lastYear, 2, 1);
    // The new act is dated 1 February and the existing №7 is from 28 December: the year decides
    // whether a number is taken, not the day.
    QTest::newRow("the number of another act of the same year")
        << 0 << QVariant(7) << february << QStringList{duplicate(7, lastYear)} << "Nom";
    QTest::newRow("the same number in another year") << 0 << QVariant(7) << ProgramClock::today() << QStringList{saved}
                                                     << QString();
    // Both values are missing, yet only one message is expected: the check of the number comes
    // first and ends the attempt.
    QTest::newRow("no number and no date: the number first")
        << 0 << QVariant() << QDate() << QStringList{QStringLiteral("Укажите номер документа!")} << "Nom";
    QTest::newRow("no date") << 0 << QVariant(3) << QDate() << QStringList{QStringLiteral("Укажите дату документа!")}
                             << "DateZ";
    // Act 2 itself holds №7 of that year, so its own record must not count as a duplicate.
    QTest::newRow("an act saved unchanged") << 2 << QVariant(7) << QDate(lastYear, 12, 28) << QStringList{saved}
                                            << QString();
}

// Nothing is saved and the dialog stays open, with the focus on the field concerned,
// until the number is free in the year of the date.
void tst_TFormMRODocY::saveChecks()
{
    QFETCH(int, actId);
    QFETCH(QVariant, number);
    QFETCH(QDate, date);
    QFETCH(QStringList, told);
    QFETCH(QString, focused);
    addThreeActs();

    QString focusAfterSave;
    bool stayedOpen = false;
    const auto step = [&] {
        // The values go straight into the edited record, past the controls. That allows empty
        // ones, and the question asked on leaving the date is not among the expected messages.
        Dataset *edited = f->module->qAktUcenkaEdit;
        edited->fieldByName(QStringLiteral("Nom"))->setValue(number);
        edited->fieldByName(QStringLiteral("DateZ"))->setValue(date.isValid() ? QVariant(date) : QVariant());
        QTest::mouseClick(f->dialog->_bOK, Qt::LeftButton);
        // Visibility and focus are read inside the step, because once OpenRecord returns the
        // dialog is closed in either case.
        stayedOpen = f->dialog->isVisible();
        focusAfterSave = focusedName(f->dialog);
    };
    const QString savedId = actId ? openForEdit(actId, step) : openNew(step);

    QCOMPARE(f->journal, told);
    // Three signs have to agree: a field is expected to be focused, the dialog stayed open, and no
    // id came back.
    QCOMPARE(stayedOpen, !focused.isEmpty());
    QCOMPARE(savedId.isEmpty(), stayedOpen);
    if (stayedOpen)
        QCOMPARE(focusAfterSave, focused);
    else
        QCOMPARE(f->module->qAktUcenka->fieldByName(QStringLiteral("Id"))->asString(), savedId);
}

// Act 1 is №1 of last year and is moved to the year before, where act 3 already holds №1. A new
// act would be asked about its number on leaving the date; an existing one keeps it and is only
// refused at the save.
void tst_TFormMRODocY::editedActNeverOffersANumber()
{
    addThreeActs();
    const int yearBefore = ActsFixture::year(2);

    QStringList toldBeforeSave;
    openForEdit(1, [&] {
        typeDate(f->dialog->DateZ, QDate(yearBefore, 6, 1));
        QTest::keyClick(f->dialog->DateZ, Qt::Key_Tab);
        // Copied before the click, since the save adds its own message to the same journal.
        toldBeforeSave = f->journal;
        QTest::mouseClick(f->dialog->_bOK, Qt::LeftButton);
    });

    QVERIFY(toldBeforeSave.isEmpty());
    QCOMPARE(f->journal, QStringList{duplicate(1, yearBefore)});
}

void tst_TFormMRODocY::leavingDateBySaveAsksFirst_data()
{
    QTest::addColumn<bool>("byKeys");
    QTest::addColumn<Button>("answer");
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<QString>("savedNumber");

    const QString refused = duplicate(1, ActsFixture::year(1));
    // Yes turns the proposed 1 into last year's next number, 7 + 1 = 8, and that is saved. No
    // keeps 1, which act 1 already holds in that year, so the question is followed by a refusal.
    QTest::newRow("a click, Yes") << false << QMessageBox::Yes << QStringList{question, saved} << "8";
    QTest::newRow("Shift+Enter, Yes") << true << QMessageBox::Yes << QStringList{question, saved} << "8";
    QTest::newRow("a click, No: the number is taken") << false << QMessageBox::No << QStringList{question, refused}
                                                      << QString();
}

// The date is typed and "Сохранить" pressed at once: the date is left first.
void tst_TFormMRODocY::leavingDateBySaveAsksFirst()
{
    QFETCH(bool, byKeys);
    QFETCH(Button, answer);
    QFETCH(QStringList, told);
    QFETCH(QString, savedNumber);
    addThreeActs();
    Modals::answerBox(answer);

    const QString savedId = openNew([&] {
        typeDate(f->dialog->DateZ, QDate(ActsFixture::year(1), 12, 30));
        // The key is sent to the date picker itself, the click to the button; either way the
        // question has to come before the outcome of the save.
        if (byKeys)
            QTest::keyClick(f->dialog->DateZ, Qt::Key_Return, Qt::ShiftModifier);
        else
            QTest::mouseClick(f->dialog->_bOK, Qt::LeftButton);
    });

    QCOMPARE(f->journal, told);
    // After a refusal there is no id to put into the query, so it is skipped; the null value turns
    // into an empty string, which matches the empty savedNumber of that row.
    const QVariant stored = savedId.isEmpty() ? QVariant()
                                              : f->db.scalar(QStringLiteral("SELECT Nom FROM AktUcenka WHERE Id=") + savedId);
    QCOMPARE(stored.toString(), savedNumber);
}

VELMAR_TEST_MAIN(tst_TFormMRODocY)
#include "tst_TFormMRODocY.moc"
