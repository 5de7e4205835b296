/*
 * Checks the number that the return dialog proposes for an act: one more than the greatest number
 * in the year of the return's date, counted over the returns of all cards, or 1 when that year has
 * none. init() lays out returns in three different years, a test may add a fourth, and open()
 * reads them in and runs a step in the dialog. The step presses the number button and copies the
 * result out. The clock is fixed before the data tables are built, so their dates agree with the
 * rows in the database.
 */
#include "GoodsFixture.h"
#include "Modals.h"
#include "VelmarTestMain.h"

#include "Dataset.h"
#include "DateSerial.h"
#include "Field.h"
#include "TDMSprav.h"
#include "TfDVozvrat.h"
#include "TwwDBDateTimePicker.h"
#include "TwwDBSpinEdit.h"
#include "ProgramClock.h"

#include <QToolButton>

#include <memory>

namespace {

// Counted from the fixed clock, with negative values for the past: year(-1) is 2024, year() is
// 2025 and year(1) is 2026.
int year(int yearsAhead = 0)
{
    return ProgramClock::today().year() + yearsAhead;
}

// Empties the picker and types the date as a user would, without leaving the field. An invalid
// date types nothing, so the picker stays empty.
void retypeDate(TwwDBDateTimePicker *picker, const QDate &date)
{
    picker->setFocus(Qt::TabFocusReason);
    picker->selectAll();
    QTest::keyClick(picker, Qt::Key_Delete);
    if (date.isValid())
        QTest::keyClicks(picker, date.toString(QStringLiteral("dd.MM.yyyy")));
}

} // namespace

class tst_TfDVozvrat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void proposesNextActNumberOfTheYear_data();
    void proposesNextActNumberOfTheYear();
    void emptyDateIsRefused();

private:
    // Writes straight to the table, past the dialog and its numbering. A null number is stored as
    // NULL, which stands for a return that has no act number yet.
    void addReturn(int id, int article, const QDate &date, const QVariant &number);
    // Opens the return dialog on return id of article 1 (0: a new return) and runs step in it.
    void open(int id, const std::function<void()> &step);

    std::unique_ptr<GoodsFixture> f;
};

// Article 1's own return is two years back, № 12; last year ended at № 57 (another
// card); this year has a return without a number.
// The last day of the year: the next act number still belongs to this year.
void tst_TfDVozvrat::initTestCase()
{
    ProgramClock::setFixed(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)));
}

void tst_TfDVozvrat::cleanupTestCase()
{
    ProgramClock::reset();
}

void tst_TfDVozvrat::init()
{
    f = std::make_unique<GoodsFixture>();
    Modals::answerEveryBox(QMessageBox::Ok);
    Modals::journalInto(&f->journal);
    // Return 1 is already in the fixture and is only moved to 1 June 2023 with number 12. Together
    // with 57 in 2024 and an unnumbered return in 2025, each of these years should lead to a
    // different proposal.
    f->db.exec(QStringLiteral("UPDATE DVozvrat SET DateZ=%1, NomAkt=12 WHERE ID=1")
                   .arg(DateSerial::fromDate(QDate(year(-2), 6, 1))));
    addReturn(2, 3, QDate(year(-1), 12, 30), 57);
    addReturn(3, 2, QDate(year(), 1, 1), QVariant());
}

void tst_TfDVozvrat::cleanup()
{
    f.reset();
}

void tst_TfDVozvrat::addReturn(int id, int article, const QDate &date, const QVariant &number)
{
    f->db.exec(QStringLiteral("INSERT INTO DVozvrat (ID, ID_Tovar, DateZ, Kol, Cena, NomAkt) VALUES (%1, %2, %3, 1, 10, %4)")
                   .arg(id)
                   .arg(article)
                   .arg(DateSerial::fromDate(date))
                   .arg(number.isNull() ? QStringLiteral("NULL") : number.toString()));
}

void tst_TfDVozvrat::open(int id, const std::function<void()> &step)
{
    // The order matters: the card and its article are shown first, so that the dataset holds the
    // returns of article 1, and then the wanted one is located, since an edit opens the current
    // record. With id 0 there is nothing to locate and a new return is opened.
    f->showCard(1); // the returns read afresh
    f->showArticle(1);
    if (id)
        f->module->qDVozvrat->locate(QStringLiteral("ID"), id);
    Modals::whenShown(f->fDVozvrat, step);
    f->fDVozvrat->OpenRecord(id == 0, true);
}

void tst_TfDVozvrat::proposesNextActNumberOfTheYear_data()
{
    QTest::addColumn<int>("thisYearsNumber"); // of a return of another card; 0: none
    QTest::addColumn<int>("returnId");        // 0: a new return
    QTest::addColumn<QDate>("date");          // typed before the button; none: as it is
    QTest::addColumn<int>("proposed");

    // The proposals follow from the year of the date: 2025 gives 1, or 5 once a return with number
    // 4 is added; 2024 gives 57 + 1 = 58; 2026 has no returns and gives 1; return 1 of 2023 gives
    // 12 + 1 = 13.
    QTest::newRow("first of this year: 1, though last year ended at 57") << 0 << 0 << QDate() << 1;
    QTest::newRow("this year's greatest plus one, over every card") << 4 << 0 << QDate() << 5;
    QTest::newRow("dated last year: numbered within last year") << 4 << 0 << QDate(year(-1), 3, 1) << 58;
    QTest::newRow("dated next year: 1") << 4 << 0 << QDate(year(1), 1, 2) << 1;
    QTest::newRow("an edited return, within its own year") << 4 << 1 << QDate() << 13;
}

void tst_TfDVozvrat::proposesNextActNumberOfTheYear()
{
    QFETCH(int, thisYearsNumber);
    QFETCH(int, returnId);
    QFETCH(QDate, date);
    QFETCH(int, proposed);
    // Added before open(), which reads the returns. With 0 the current year keeps just its
    // unnumbered return, and that one must not count.
    if (thisYearsNumber)
        addReturn(4, 3, QDate(year(), 1, 1), thisYearsNumber);

    QVariant number;
    QString shown;
    open(returnId, [&] {
        if (date.isValid())
            retypeDate(f->fDVozvrat->DateZ, date); // still typing: the button takes no focus
        QTest::mouseClick(f->fDVozvrat->SpeedButton1, Qt::LeftButton);
        // The record and the control are read separately: the button has to put the number into
        // the field and show it too.
        number = f->module->qDVozvrat->fieldByName(QStringLiteral("NomAkt"))->value();
        shown = f->fDVozvrat->wwDBSpinEdit1->text();
    });

    QVERIFY(f->journal.isEmpty());
    QCOMPARE(number, QVariant(proposed));
    QCOMPARE(shown, QString::number(proposed));
}

void tst_TfDVozvrat::emptyDateIsRefused()
{
    QVariant number;
    QString focused;
    open(0, [&] {
        retypeDate(f->fDVozvrat->DateZ, QDate());
        // The focus is moved away from the date on purpose; otherwise finding it on DateZ at the
        // end would prove nothing about the refusal.
        f->fDVozvrat->wwDBSpinEdit1->setFocus();
        QTest::mouseClick(f->fDVozvrat->SpeedButton1, Qt::LeftButton);
        number = f->module->qDVozvrat->fieldByName(QStringLiteral("NomAkt"))->value();
        focused = f->fDVozvrat->focusWidget()->objectName();
    });

    QCOMPARE(f->journal, QStringList{QStringLiteral("Введите дату возврата!")});
    // After the refusal no number may be left in the record.
    QVERIFY(number.isNull());
    QCOMPARE(focused, QStringLiteral("DateZ"));
}

VELMAR_TEST_MAIN(tst_TfDVozvrat)
#include "tst_TfDVozvrat.moc"
