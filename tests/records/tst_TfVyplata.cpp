// The settlements window and the payout dialog on the small store with one more
// consignor, ЯКОВЛЕВА, who sold goods for 1000 at 20 % and is owed 800: the proposed
// payout, the question for a sum above the balance and each answer, the numbers of the
// year, the balances read again after a save, the filter of the owed ones.
#include "ActsFixture.h"
#include "Modals.h"
#include "VelmarTestMain.h"

#include "DataGrid.h"
#include "Dataset.h"
#include "DateSerial.h"
#include "EnterExitDatePicker.h"
#include "Field.h"
#include "ProgramClock.h"
#include "TDMSprav.h"
#include "TDMVyplata.h"
#include "BandedReport.h"
#include "PreparedReport.h"
#include "ProgramValues.h"
#include "SettlementPrints.h"
#include "TFrameM.h"
#include "TableReportSource.h"
#include "TfVyplata.h"
#include "TfVyplataList.h"
#include "TwwDBEdit.h"
#include "TwwDBLookupCombo.h"
#include "TwwDBSpinEdit.h"

#include <QCheckBox>
#include <QPushButton>

#include <memory>

using Button = QMessageBox::StandardButton;

namespace {

const QString aboveBalance = QStringLiteral("Сумма выплаты больше задолженности перед комитентом! Продолжить?");
// The id setUp gives ЯКОВЛЕВА. The SQL texts below spell 9001 out, so a change here must be made
// there too.
const int consignor = 9001;

// Every text printed on the report's pages.
QStringList printedTexts(const BandedReport *report)
{
    // Page by page, one entry per item. On the result, contains matches a whole item and filter
    // matches a part of one; the report tests use both on purpose.
    QStringList texts;
    for (const PreparedPage &page : report->prepared().pages) {
        for (const ReportObject &item : page.items)
            texts << item.text;
    }
    return texts;
}

// 1234.5 as the templates print it: "1 234,50" with a no-break space.
QString printed(double amount)
{
    QString text = QString::number(amount, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
    // Walks left from the comma in steps of three, so an insertion never shifts the places still
    // to come: 1234567,00 is split at 4, then at 1. The bound of 1 for negative amounts keeps a
    // separator from landing right after the minus, as in -100,00.
    for (int at = text.indexOf(QLatin1Char(',')) - 3; at > (text.startsWith(QLatin1Char('-')) ? 1 : 0); at -= 3)
        text.insert(at, QChar(0x00A0));
    return text;
}

QString focusedName(const QWidget *dialog)
{
    // QWidget::focusWidget also answers for a dialog that is not the active window. With no
    // focused child the name is empty.
    const QWidget *focused = dialog->focusWidget();
    return focused ? focused->objectName() : QString();
}

} // namespace

class tst_TfVyplata : public QObject
{
    Q_OBJECT

private slots:
    // The fixed day decides both the date a new payout proposes and the year its number is counted
    // in, so the expected 15.06.2026 and № 5 do not depend on the real date.
    void initTestCase() { ProgramClock::setFixed(QDateTime(QDate(2026, 6, 15), QTime(10, 0))); }
    void cleanupTestCase() { ProgramClock::reset(); }
    void init();
    void cleanup();

    void newPayoutProposesTheBalance();
    void sumAboveBalance_data();
    void sumAboveBalance();
    void numbersRunWithinTheYear();
    void numberTakenMeanwhileIsRefusedByTheDatabase();
    void editingKeepsItsOwnSumOutOfTheQuestion();
    void owedOnlyFilter();
    void salesAndPayoutsFollowTheConsignor();
    void reportTotalsEqualTheBalanceTable();
    void reportOfAPeriod();
    void cashVoucherOfAPayout();

private:
    void setUp();
    // Returns the id of the saved payout, or an empty string when the dialog closed without
    // saving.
    QString openNew(const std::function<void()> &step);
    // Asks the database and not the window's dataset, with two decimals so that it compares with
    // texts such as 499.50.
    QString balanceOf(int fiz);

    std::unique_ptr<ActsFixture> f;
    // These three are set anew by each setUp, because the dialog and the window are added to the
    // new fixture.
    TDMVyplata *module = nullptr;
    TfVyplata *dialog = nullptr;
    TfVyplataList *window = nullptr;
};

void tst_TfVyplata::init()
{
    // Turns an exception from setUp into a failure of this one test with its text; let out of the
    // slot, it would end the whole run.
    try {
        setUp();
    } catch (const std::exception &error) {
        QFAIL(error.what());
    }
}

void tst_TfVyplata::setUp()
{
    f = std::make_unique<ActsFixture>();
    // Two pieces at 500 make 1000, less 20 % leaves the 800 owed. The two payouts belong to other
    // consignors and serve the numbering: day 46100 is 19.03.2026 (№ 4) and day 45700 is
    // 12.02.2025 (№ 9). Inserted before the datasets and windows open, so that they read these
    // rows.
    f->db.exec(QStringLiteral(
        "INSERT INTO Fiz (id, Name, Pasp_S, Pasp_N) VALUES (9001, 'ЯКОВЛЕВА ОЛЬГА ПЕТРОВНА', '2804', '112233');"
        "INSERT INTO Predmet (id, Name) VALUES (9001, 'ШУБА НОРКОВАЯ');"
        "INSERT INTO Card (ID, id_Fiz, DateZ) VALUES (9001, 9001, 46150);"
        "INSERT INTO Tovar (Id, Id_Card, Id_Predmet, ID_EdIzm, Kol1, Cena1, Procent) VALUES (9001, 9001, 9001, 1, 2, 500, 20);"
        "INSERT INTO DProdano (ID, ID_Tovar, DateZ, Kol, Cena) VALUES (9001, 9001, 46160, 2, 500);"
        "INSERT INTO Vyplata (Id, Id_Fiz, DateZ, Nom, Summa) VALUES (9001, 1, 46100, 4, 10), (9002, 2, 45700, 9, 10);"));
    f->module->qFiz->open();
    window = f->add<TfVyplataList>("fVyplataList");
    dialog = f->add<TfVyplata>("fVyplata");
    module = TDMVyplata::shared();
    Modals::answerEveryBox(QMessageBox::Ok);
    Modals::journalInto(&f->journal);
    window->refreshBalances();
    // A new payout is proposed for the consignor the balance list stands on, so the tests start
    // with the list on this row.
    QVERIFY(module->qFizSaldo->locate(QStringLiteral("Id"), consignor));
}

void tst_TfVyplata::cleanup()
{
    f.reset();
}

QString tst_TfVyplata::openNew(const std::function<void()> &step)
{
    Modals::whenShown(dialog, step);
    const QString saved = dialog->OpenRecord(true, true);
    // The dialog is opened directly and not through the window, so the balance list is read again
    // here before a test looks at it.
    window->refreshBalances();
    return saved;
}

QString tst_TfVyplata::balanceOf(int fiz)
{
    return QString::number(f->db.scalar(QStringLiteral("SELECT Saldo FROM FizSum WHERE Id_Fiz = %1").arg(fiz)).toDouble(), 'f', 2);
}

void tst_TfVyplata::newPayoutProposesTheBalance()
{
    QString caption, number, date, person, sum, focused;
    double proposed = 0;
    openNew([&] {
        proposed = module->qVyplataEdit->fieldByName(QStringLiteral("Summa"))->asFloat();
        caption = dialog->windowTitle();
        number = dialog->Nom->text();
        date = dialog->DateZ->text();
        person = dialog->Fiz->text();
        sum = dialog->Summa->text();
        focused = focusedName(dialog);
    });
    QCOMPARE(caption, QStringLiteral("Выплата комитенту [Новый]"));
    QCOMPARE(number, QStringLiteral("5")); // № 4 is the last of 2026; № 9 was of 2025
    QCOMPARE(date, QStringLiteral("15.06.2026"));
    QCOMPARE(person, QStringLiteral("ЯКОВЛЕВА ОЛЬГА ПЕТРОВНА"));
    QCOMPARE(proposed, 800.0);
    // The field is compared exactly above, but only the start of the control's text here, which
    // leaves its decimals and unit open.
    QVERIFY2(sum.startsWith(QStringLiteral("800")), qPrintable(sum));
    QCOMPARE(focused, QStringLiteral("Nom"));
}

void tst_TfVyplata::sumAboveBalance_data()
{
    QTest::addColumn<QString>("sum");
    QTest::addColumn<int>("answer"); // 0: no question
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("balance");

    // The question comes only for a sum strictly above the balance: 800 passes unasked, 800,01
    // does not. A payout is subtracted as it stands, so 800 - 300,50 leaves 499.50 and 800 - 900
    // leaves -100.00.
    QTest::newRow("the balance itself: no question") << "800" << 0 << true << "0.00";
    QTest::newRow("a part") << "300,50" << 0 << true << "499.50";
    QTest::newRow("above, Yes: saved, the store is owed") << "900" << int(Button::Yes) << true << "-100.00";
    QTest::newRow("above, No: back to the sum") << "800,01" << int(Button::No) << false << "800.00";
}

void tst_TfVyplata::sumAboveBalance()
{
    QFETCH(QString, sum);
    QFETCH(int, answer);
    QFETCH(bool, saved);
    QFETCH(QString, balance);
    // Without an answer of its own a box would get the Ok set in setUp, which is neither of the
    // answers tested here.
    if (answer)
        Modals::answerBox(Button(answer));

    bool stayedOpen = false;
    QString focused;
    const QString savedId = openNew([&] {
        dialog->Summa->setFocus();
        dialog->Summa->selectAll();
        QTest::keyClicks(dialog->Summa, sum);
        QTest::mouseClick(dialog->_bOK, Qt::LeftButton);
        // Read inside the step, straight after the click: a saved payout has already closed the
        // dialog, a refused one leaves it open.
        stayedOpen = dialog->isVisible();
        focused = focusedName(dialog);
    });

    QCOMPARE(Modals::texts(), answer ? QStringList{aboveBalance} : QStringList());
    QCOMPARE(savedId.isEmpty(), !saved);
    QCOMPARE(stayedOpen, !saved);
    if (!saved)
        QCOMPARE(focused, QStringLiteral("Summa"));
    QCOMPARE(balanceOf(consignor), balance);
    // The window's list shows the balance saved and stays on the consignor.
    QCOMPARE(module->qFizSaldo->fieldByName(QStringLiteral("Id"))->asInteger(), consignor);
    // The list's own field must agree with the database, to two decimals.
    QCOMPARE(QString::asprintf("%.2f", module->qFizSaldo->fieldByName(QStringLiteral("Saldo"))->asFloat()), balance);
}

void tst_TfVyplata::numbersRunWithinTheYear()
{
    // Writes the fields directly, as the typing is tested elsewhere. The sum of 1 stays far below
    // the balance, so the only message that can come is the one about the number.
    const auto saveWithNumber = [&](int number) {
        return openNew([&] {
            module->qVyplataEdit->fieldByName(QStringLiteral("Nom"))->setValue(number);
            module->qVyplataEdit->fieldByName(QStringLiteral("Summa"))->setValue(1);
            QTest::mouseClick(dialog->_bOK, Qt::LeftButton);
        });
    };
    QVERIFY(!saveWithNumber(5).isEmpty());
    QVERIFY(saveWithNumber(4).isEmpty());
    QCOMPARE(Modals::texts(), QStringList{QStringLiteral("Документ №4 2026г. уже имеется!")});
    QVERIFY(!saveWithNumber(9).isEmpty()); // № 9 of 2025 does not count in 2026
    // The numbers are sorted in the inner query because group_concat joins rows as they arrive.
    // The condition on G keeps № 9 of 2025 out, so the 9 in the result is the one just saved.
    QCOMPARE(f->db.scalar(QStringLiteral("SELECT group_concat(Nom) FROM (SELECT Nom FROM Vyplata WHERE G = 2026 ORDER BY Nom) AS numbers"))
                 .toString(),
             QStringLiteral("4,5,9"));
}

// Another workstation saves № 5 of 2026 after the dialog's own check: the file's unique
// index refuses the save, in the dialog's words, and the dialog stays open on the number.
void tst_TfVyplata::numberTakenMeanwhileIsRefusedByTheDatabase()
{
    // Written on the dialog's own connection, which the save is about to write on.
    const auto meanwhile = connect(module->qVyplataEdit, &Dataset::beforePost, this, [this] {
        // Runs in beforePost, when the dialog's check has passed but its row is not written yet.
        // Day 46180 is 07.06.2026, so this row takes № 5 of the same year, the number the dialog
        // proposed.
        module->qVyplataEdit->connection()->execute(
            QStringLiteral("INSERT INTO Vyplata (Id, Id_Fiz, DateZ, Nom, Summa) VALUES (1, 1, 46180, 5, 1)"));
    });
    bool stayedOpen = false;
    QString focused;
    const QString saved = openNew([&] {
        module->qVyplataEdit->fieldByName(QStringLiteral("Summa"))->setValue(10);
        QTest::mouseClick(dialog->_bOK, Qt::LeftButton);
        stayedOpen = dialog->isVisible();
        focused = focusedName(dialog);
    });
    disconnect(meanwhile);
    QVERIFY(saved.isEmpty());
    QVERIFY(stayedOpen);
    QCOMPARE(focused, QStringLiteral("Nom"));
    QCOMPARE(Modals::texts(), QStringList{QStringLiteral("Документ №5 2026г. уже имеется!")});
    // The row that took the number belongs to consignor 1, so an unchanged 800.00 here shows that
    // nothing of the refused payout was stored.
    QCOMPARE(balanceOf(consignor), QStringLiteral("800.00"));
}

// An edited payout of 300 to a consignor owed 500 after it may grow to 800 unasked.
void tst_TfVyplata::editingKeepsItsOwnSumOutOfTheQuestion()
{
    f->db.exec(QStringLiteral("INSERT INTO Vyplata (Id, Id_Fiz, DateZ, Nom, Summa) VALUES (9100, 9001, 46180, 7, 300)"));
    window->refreshBalances();
    // qVyplata lists the payouts of one consignor, so it must be turned to her before the payout
    // can be found. OpenRecord(false) then edits the row located.
    module->showConsignor(consignor);
    QVERIFY(module->qVyplata->locate(QStringLiteral("Id"), 9100));
    Modals::whenShown(dialog, [&] {
        module->qVyplataEdit->fieldByName(QStringLiteral("Summa"))->setValue(800);
        QTest::mouseClick(dialog->_bOK, Qt::LeftButton);
    });
    QCOMPARE(dialog->OpenRecord(false, true), QStringLiteral("9100"));
    QVERIFY(Modals::texts().isEmpty());
    QCOMPARE(balanceOf(consignor), QStringLiteral("0.00"));
}

void tst_TfVyplata::owedOnlyFilter()
{
    const int all = f->db.scalar(QStringLiteral("SELECT count(*) FROM Fiz")).toInt();
    const int owed = f->db.scalar(QStringLiteral("SELECT count(*) FROM FizSum WHERE Saldo > 0")).toInt();
    // With nobody owed, or everybody, the counts below would prove nothing about the filter.
    QVERIFY(owed > 0 && owed < all);
    window->cbDolg->setChecked(true);
    QCOMPARE(module->qFizSaldo->recordCount(), owed);
    // She is owed money, so filtering must leave the list standing on her.
    QCOMPARE(module->qFizSaldo->fieldByName(QStringLiteral("Id"))->asInteger(), consignor);
    window->cbDolg->setChecked(false);
    QCOMPARE(module->qFizSaldo->recordCount(), all);
}

void tst_TfVyplata::salesAndPayoutsFollowTheConsignor()
{
    // Only the balance list is moved in this test; sales and payouts have to follow it by
    // themselves.
    QVERIFY(module->qFizSaldo->locate(QStringLiteral("Id"), consignor));
    QCOMPARE(module->qFizProdano->recordCount(), 1);
    QCOMPARE(module->qFizProdano->fieldByName(QStringLiteral("KVyplate"))->asFloat(), 800.0);
    QCOMPARE(module->qVyplata->recordCount(), 0);
    QVERIFY(module->qFizSaldo->locate(QStringLiteral("Id"), 1));
    // № 4 is the payout setUp gave to consignor 1.
    QCOMPARE(module->qVyplata->fieldByName(QStringLiteral("Nom"))->asInteger(), 4);
}

// Sales at 15, 20 and 33 % with half kopecks over two years and payouts: the report
// over all the time prints the figures of the balance table, its own sums of the rows
// among them.
void tst_TfVyplata::reportTotalsEqualTheBalanceTable()
{
    // Set before SettlementPrints is made. Folders is global and cleanup does not set it back, so
    // each printing test sets it for itself.
    Folders = ProgramFolders::portable(QStringLiteral(VELMAR_DIST_DIR));
    f->db.exec(QStringLiteral(
        "INSERT INTO Tovar (Id, Id_Card, Id_Predmet, ID_EdIzm, Kol1, Cena1, Procent) VALUES"
        " (9002, 9001, 9001, 1, 10, 0.10, 15), (9003, 9001, 9001, 1, 10, 1.50, 33);"
        "INSERT INTO DProdano (ID, ID_Tovar, DateZ, Kol, Cena) VALUES (9002, 9002, 45800, 1, 0.10),"
        " (9003, 9003, 45801, 1, 1.50), (9004, 9003, 46170, 3, 1.50), (9005, 9001, 46171, 1, 1234.57);"
        "INSERT INTO Vyplata (Id, Id_Fiz, DateZ, Nom, Summa) VALUES (9010, 9001, 45900, 1, 0.58), (9011, 9001, 46175, 8, 700)"));
    SettlementPrints prints(module);
    // The period is wide enough to hold every sale and payout, so its figures must equal those of
    // the balance table, which knows no period.
    const BandedReport *report = prints.commissionReport(consignor, QDate(1900, 1, 1), QDate(2100, 12, 31));

    QStringList balance;
    for (const char *column : {"Prodano", "Komissiya", "KVyplate", "Vyplacheno", "Saldo"})
        balance << QString::number(f->db.scalar(QStringLiteral("SELECT %1 FROM FizSum WHERE Id_Fiz = 9001")
                                                    .arg(QLatin1String(column))).toDouble(), 'f', 2);
    // Commission is rounded for each sale: 200 + 0.02 + 0.50 + 1.49 + 246.91 = 448.92, while
    // rounding only the sum of 448.909 would give 448.91. Due is 2240.67 - 448.92 = 1791.75, and
    // less the 700.58 paid it leaves 1091.17.
    QCOMPARE(balance, (QStringList{"2240.67", "448.92", "1791.75", "700.58", "1091.17"}));
    const QStringList texts = printedTexts(report);
    // The sums of the rows: sold, commission, due.
    for (const QString &figure : balance.mid(0, 3))
        QVERIFY2(texts.contains(printed(figure.toDouble())), qPrintable(figure));
    // The figures of the period with their unit: sold, commission, due, paid, owed after it.
    for (const QString &figure : {balance[0], balance[1], balance[2], balance[3], balance[4]})
        QVERIFY2(texts.contains(printed(figure.toDouble()) + QStringLiteral(" руб.")), qPrintable(figure));
    QVERIFY(texts.contains(QStringLiteral("ОТЧЕТ КОМИССИОНЕРА")));
    // Exactly one item holds the closing balance in words; filter is used because the words are
    // only part of its text.
    QCOMPARE(texts.filter(QStringLiteral("Одна тысяча девяносто один руб. 17 коп.")).size(), 1);
    QVERIFY(!texts.filter(QStringLiteral("серия 2804 № 112233")).isEmpty());
}

// Within a period: owed before it, its sales and payouts, owed after it.
void tst_TfVyplata::reportOfAPeriod()
{
    Folders = ProgramFolders::portable(QStringLiteral(VELMAR_DIST_DIR));
    f->db.exec(QStringLiteral("INSERT INTO Vyplata (Id, Id_Fiz, DateZ, Nom, Summa) VALUES (9010, 9001, 46170, 1, 100)"));
    SettlementPrints prints(module);
    // The sale of 1000 was on day 46160 (18.05.2026); the payout on 46170 (28.05.2026).
    prints.commissionReport(consignor, QDate(2026, 5, 19), QDate(2026, 5, 31));
    QStringList figures;
    // Read before the next report is made, since head then holds the figures of that one.
    for (const char *name : {"Opening", "Sold", "Due", "Paid", "Closing"})
        figures << QString::number(prints.head()->value(QLatin1String(name)).toDouble());
    // The sale falls before the period, so its 800 is the opening figure and nothing is sold or
    // due within it: 800 + 0 - 100 = 700.
    QCOMPARE(figures, (QStringList{"800", "0", "0", "100", "700"}));
    QCOMPARE(module->qOtchet->recordCount(), 0);
    // A period of a single day includes that day's sale, so both of its bounds count. The payout
    // ten days later stays out, and the closing figure is 800.
    prints.commissionReport(consignor, QDate(2026, 5, 18), QDate(2026, 5, 18));
    QCOMPARE(module->qOtchet->recordCount(), 1);
    QCOMPARE(prints.head()->value(QStringLiteral("Closing")).toDouble(), 800.0);
}

void tst_TfVyplata::cashVoucherOfAPayout()
{
    Folders = ProgramFolders::portable(QStringLiteral(VELMAR_DIST_DIR));
    f->db.exec(QStringLiteral("INSERT INTO Vyplata (Id, Id_Fiz, DateZ, Nom, Summa, Prim) VALUES (9010, 9001, 46170, 3, 512.3, 'ЧАСТЬ')"));
    // cashVoucher takes no id and prints the payout the module stands on; this consignor has just
    // the one inserted above.
    module->showConsignor(consignor);
    SettlementPrints prints(module);
    const QStringList texts = printedTexts(prints.cashVoucher());
    // contains compares whole items, so the two spaces at the end are part of the expected text.
    QVERIFY(texts.contains(QStringLiteral("РАСХОДНЫЙ КАССОВЫЙ ОРДЕР  ")));
    QVERIFY(texts.contains(QStringLiteral("512,30")));
    // The amount in words must stand in exactly two items of the voucher.
    QCOMPARE(texts.filter(QStringLiteral("Пятьсот двенадцать руб. 30 коп.")).size(), 2);
    QVERIFY(texts.contains(QStringLiteral("Отчет комиссионера, учетная карточка № 9001")));
    QVERIFY(texts.contains(QStringLiteral("ЯКОВЛЕВА ОЛЬГА ПЕТРОВНА")));
    QVERIFY(!texts.filter(QStringLiteral("паспорту серия 2804 № 112233")).isEmpty());
}

VELMAR_TEST_MAIN(tst_TfVyplata)
#include "tst_TfVyplata.moc"
