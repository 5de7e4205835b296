/*
 * Drives the period report dialogs the way a user does: it sets the two date pickers, clicks the
 * report button and reads the finished workbook back as JSON. The dialog's Open hook is replaced,
 * so the path of the workbook lands in opened_ instead of starting a program. The cells are then
 * compared with numbers that SQL takes from the tables, with the dates of the period written in as
 * serial numbers. Each test and data row starts on a new store with an empty opened_, which
 * build() relies on.
 */
#include "Connection.h"
#include "Dataset.h"
#include "DateSerial.h"
#include "DemoActsFixture.h"
#include "Field.h"
#include "Modals.h"
#include "ProgramClock.h"
#include "ProgramValues.h"
#include "TrTOCard.h"
#include "TrTOCardPrihod.h"
#include "TrTOSum.h"
#include "TwwDBDateTimePicker.h"
#include "TxlReport.h"
#include "VelmarTestMain.h"
#include "XlsxProbe.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// The rows of a period report start on row 7 under two heading rows.
constexpr int firstRow = 7;

enum class Kind { Goods, Receipt, Totals };

// A report dialog of either kind, with the pickers and the query the tests reach.
struct Dialog
{
    // Owns the report. The two picker pointers below are taken from that same object and are not
    // owned here, so they must not be used after the dialog is gone.
    std::unique_ptr<TfReport> dialog;
    TwwDBDateTimePicker *pDate1 = nullptr;
    TwwDBDateTimePicker *pDate2 = nullptr;

    explicit Dialog(Kind kind)
    {
        if (kind == Kind::Goods)
            take(new TrTOCard);
        else if (kind == Kind::Receipt)
            take(new TrTOCardPrihod);
        else
            take(new TrTOSum);
    }

    // The pickers are read through the concrete report type, because afterwards the dialog is
    // known only as a TfReport. Each of the report classes must therefore offer pDate1 and pDate2.
    template<class T>
    void take(T *report)
    {
        dialog.reset(report);
        pDate1 = report->pDate1;
        pDate2 = report->pDate2;
    }

    void setPeriod(const QDate &first, const QDate &last) const
    {
        pDate1->setDate(first);
        pDate2->setDate(last);
    }
};

// The text expected in cell A3: 1 and 30 November 2026 give "за период с 01.11.2026 по
// 30.11.2026". MM has to be in capitals, as mm means minutes in a Qt format.
QString periodText(const QDate &first, const QDate &last)
{
    return QStringLiteral("за период с %1 по %2")
        .arg(first.toString(QStringLiteral("dd.MM.yyyy")), last.toString(QStringLiteral("dd.MM.yyyy")));
}

} // namespace

// Lets Kind be a column of the test tables and be read back by QFETCH. The macro must stand at
// global scope, so it follows the anonymous namespace that holds the enum.
Q_DECLARE_METATYPE(Kind)

// The three period goods reports built from the shipped templates on the demo store and
// read back by openpyxl; their totals against sums taken straight from the tables.
class tst_PeriodReports : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DemoActsFixture> store_;
    // Paths handed to the Open hook, in order. Reports and the template button both end up here,
    // so the length also tells whether something was opened at all.
    QStringList opened_;

    // Must run before the click that opens something. Returning true tells the report that the
    // file was opened; the hook holds this, so the dialog may not outlive the test object.
    void opensInto(TfReport &dialog)
    {
        dialog._r->Open = [this](const QString &path) {
            opened_ << path;
            return true;
        };
    }

    // Puts the dates into the SQL as plain serial numbers, the form in which DateZ is compared.
    // The placeholders are replaced as text wherever they occur, so a query may use :first alone,
    // and last then has no effect.
    double sqlNumber(const QString &sql, const QDate &first, const QDate &last) const
    {
        return store_->scalar(QString(sql)
                                  .replace(QStringLiteral(":first"), QString::number(DateSerial::fromDate(first)))
                                  .replace(QStringLiteral(":last"), QString::number(DateSerial::fromDate(last))))
            .toDouble();
    }

    // Returns the sheet "Отчет", or an empty object unless exactly one path was recorded. With the
    // empty object the cell lookups give empty arrays, so comparisons of cells fail instead of
    // reading a wrong workbook.
    QJsonObject build(Dialog &report, const QDate &first, const QDate &last)
    {
        opensInto(*report.dialog);
        report.setPeriod(first, last);
        // An error's message box nobody expects fails the test.
        report.dialog->_bReport->click();
        if (opened_.size() != 1)
            return {};
        return XlsxProbe::dump(opened_.first()).value("sheets").toObject().value(QStringLiteral("Отчет")).toObject();
    }

    // A cell is a pair of type and value, such as "str" and "Итого:", or "formula" and "=ROW()-6".
    // A cell that is absent gives an empty array.
    static QJsonArray cell(const QJsonObject &sheet, const QString &address)
    {
        return sheet.value(QStringLiteral("cells")).toObject().value(address).toArray();
    }

    // The sum of the values a column's rows received.
    static double columnSum(const QJsonObject &sheet, const QString &column, int rows)
    {
        double sum = 0;
        for (int row = firstRow; row < firstRow + rows; ++row)
            sum += cell(sheet, column + QString::number(row)).at(1).toDouble();
        return sum;
    }

private slots:
    void init()
    {
        store_ = std::make_unique<DemoActsFixture>();
        opened_.clear();
    }

    // The clock is shared by the whole program, so a time fixed by one test has to be undone here
    // or the next test would run in it.
    void cleanup()
    {
        store_.reset();
        ProgramClock::reset();
    }

    void picksTodayOnceAndKeepsThePeriod_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("goods") << Kind::Goods;
        QTest::newRow("receipt") << Kind::Receipt;
        QTest::newRow("totals") << Kind::Totals;
    }

    void picksTodayOnceAndKeepsThePeriod()
    {
        QFETCH(Kind, kind);
        // Both pickers take their first date from ProgramClock when the dialog is constructed, so
        // the clock has to be fixed before that.
        ProgramClock::setFixed(QDateTime(QDate(2026, 12, 31), QTime(23, 59)));
        Dialog report(kind);
        QCOMPARE(report.pDate1->date(), QDate(2026, 12, 31));
        QCOMPARE(report.pDate2->date(), QDate(2026, 12, 31));

        // Two minutes later it is another day and year. A dialog that picked today again when
        // shown would replace the chosen November dates with 01.01.2027.
        ProgramClock::setFixed(QDateTime(QDate(2027, 1, 1), QTime(0, 1)));
        report.dialog->show();
        report.setPeriod(QDate(2026, 11, 1), QDate(2026, 11, 30));
        // Closing hides the dialog without destroying it; the same object is shown again below,
        // and its pickers must still hold the period.
        report.dialog->_bClose->click();
        QVERIFY(!report.dialog->isVisible());
        report.dialog->show();
        QCOMPARE(report.pDate1->date(), QDate(2026, 11, 1));
        QCOMPARE(report.pDate2->date(), QDate(2026, 11, 30));
    }

    void enterMovesFromTheFirstPickerToTheSecond()
    {
        Dialog report(Kind::Goods);
        report.dialog->show();
        // QApplication::focusWidget() is null while no window of the program is active, so the
        // focus checks below need this wait.
        QVERIFY(QTest::qWaitForWindowActive(report.dialog.get()));
        report.pDate1->setFocus();
        // Selecting the old text makes the typed characters replace it. "1.2.25" is read day first
        // and with a year of this century: 1 February 2025.
        report.pDate1->selectAll();
        QTest::keyClicks(report.pDate1, "1.2.25");
        QTest::keyClick(report.pDate1, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), report.pDate2);
        QCOMPARE(report.pDate1->date(), QDate(2025, 2, 1));
        // Enter on the number pad is a key code of its own, different from Return, and has to move
        // the focus just the same.
        QTest::keyClick(report.pDate2, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(QApplication::focusWidget(), report.dialog->_bReport);
        // Enter on a button moves on too; it does not build a report.
        QTest::keyClick(report.dialog->_bReport, Qt::Key_Return);
        QVERIFY(opened_.isEmpty());
        QCOMPARE(QApplication::focusWidget(), report.dialog->_bEdit);
    }

    // Every report of a month of the demo store: the store and the period in the header,
    // one row per row of the query, totals as formulas over exactly those rows, and the
    // values summed equal to sums taken from the tables themselves.
    void workbookTotalsMatchTheTables_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("title");
        // Holds SQL, not a number: the store does not exist yet when the table is filled, so the
        // count is taken inside the test.
        QTest::addColumn<QString>("rowCount");
        // Column of the workbook → the same total straight from the tables.
        QTest::addColumn<QStringList>("totals");
        // The period is matched against the date of the card through which the goods came in. The
        // sales and returns below join the same way, so they are chosen by card date too, whatever
        // their own date.
        const QString cards = "FROM Tovar t JOIN Card c ON c.ID = t.Id_Card WHERE c.DateZ BETWEEN :first AND :last";
        const QString sold = "SELECT coalesce(sum(d.Kol * d.Cena), 0) FROM DProdano d JOIN Tovar t ON t.Id = d.ID_Tovar "
                             "JOIN Card c ON c.ID = t.Id_Card WHERE c.DateZ BETWEEN :first AND :last";
        // Works because both tables are read through the same columns, ID_Tovar, Kol and Cena;
        // only the table name differs.
        const QString returned = QString(sold).replace("DProdano", "DVozvrat");
        const QString received = "SELECT coalesce(sum(t.Kol1), 0) " + cards;
        // Rounds each row before adding, as the amounts in the sheet are rounded row by row. Two
        // rows of 1.004 give 2.00 this way, whereas rounding their sum would give 2.01.
        const QString receivedSum = "SELECT coalesce(sum(round(t.Kol1 * t.Cena1, 2)), 0) " + cards;
        QTest::newRow("goods") << Kind::Goods << "ТОВАРНЫЙ ОТЧЕТ" << "SELECT count(*) " + cards
                               << QStringList{"I", received, "K", receivedSum, "M", sold, "O", returned};
        QTest::newRow("receipt") << Kind::Receipt << "ТОВАРНЫЙ ОТЧЕТ (ПРИХОД)" << "SELECT count(*) " + cards
                                 << QStringList{"J", received, "L", receivedSum};
        // This report has one row per card. The join yields one row per item of goods, so a card
        // with three items counts once in the row count, thanks to DISTINCT, and as 3 in column E.
        QTest::newRow("totals") << Kind::Totals << "ТОВАРНЫЙ ОТЧЕТ (ИТОГИ)"
                                << "SELECT count(DISTINCT c.ID) " + cards
                                << QStringList{"E", "SELECT count(*) " + cards, "F", received, "G", receivedSum,
                                               "I", sold, "K", returned};
    }

    void workbookTotalsMatchTheTables()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, title);
        QFETCH(QString, rowCount);
        QFETCH(QStringList, totals);
        const QDate first(2026, 11, 1);
        const QDate last(2026, 11, 30);
        Dialog report(kind);
        const QJsonObject sheet = build(report, first, last);
        QCOMPARE(opened_.size(), 1);
        QVERIFY(opened_.first().contains(QStringLiteral(" за 01.11.2026-30.11.2026 (")));

        const int rows = int(sqlNumber(rowCount, first, last));
        // Guards against a nearly empty month, in which the comparisons below would prove little.
        QVERIFY(rows >= 5);
        QCOMPARE(cell(sheet, "A1"), (QJsonArray{"str", store_->query("qConst")->fieldByName("Predpriyatie")->asString()}));
        QCOMPARE(cell(sheet, "A2"), (QJsonArray{"str", title}));
        QCOMPARE(cell(sheet, "A3"), (QJsonArray{"str", periodText(first, last)}));
        // With five rows the data fills rows 7 to 11 and the total stands on row 12. The last row
        // is the one checked for the number formula, which must have been carried down unchanged:
        // =ROW()-6 gives 1 on row 7 and 5 on row 11.
        const QString lastRow = QString::number(firstRow + rows - 1);
        const QString totalRow = QString::number(firstRow + rows);
        QCOMPARE(cell(sheet, "A" + lastRow), (QJsonArray{"formula", "=ROW()-6"}));
        QCOMPARE(cell(sheet, "A" + totalRow), (QJsonArray{"str", "Итого:"}));
        // The value holds a date and a time, so the first ten characters are cut out as the ISO
        // date.
        const QDate cardDate = QDate::fromString(cell(sheet, "C" + lastRow).at(1).toString().left(10), Qt::ISODate);
        QVERIFY2(cardDate >= first && cardDate <= last, qPrintable(cell(sheet, "C" + lastRow).at(1).toString()));
        // The list alternates column letter and SQL, hence the step of two.
        for (int i = 0; i < totals.size(); i += 2) {
            const QString column = totals.at(i);
            QCOMPARE(cell(sheet, column + totalRow),
                     (QJsonArray{"formula", QStringLiteral("=SUM(%1%2:%1%3)").arg(column).arg(firstRow).arg(lastRow)}));
            // openpyxl does not calculate formulas, so the test adds up the rows itself and checks
            // the total cell by its text alone. Half a kopeck of tolerance takes up the error of
            // floating-point sums.
            const double expected = sqlNumber(totals.at(i + 1), first, last);
            const double actual = columnSum(sheet, column, rows);
            QVERIFY2(std::abs(actual - expected) < 0.005,
                     qPrintable(QStringLiteral("%1: %2 in the workbook, %3 in the tables").arg(column).arg(actual).arg(expected)));
        }
        // The row under the total must be empty, so no row of the range may be left over below it.
        QVERIFY(cell(sheet, "A" + QString::number(firstRow + rows + 1)).isEmpty());
        // Headings stay in sight and print on every page of an A4 sheet.
        QCOMPARE(sheet.value("freeze").toString(), QStringLiteral("A7"));
        QCOMPARE(sheet.value("printTitles").toString(), QStringLiteral("$5:$6"));
        QCOMPARE(sheet.value("paperSize").toString(), QStringLiteral("9"));
        // The strip shows where the filling ended.
        QCOMPARE(report.dialog->pb1->value(), report.dialog->pb1->maximum());
        // Needed beside the check above: a strip with maximum 0 and value 0 would pass that one
        // without having moved.
        QVERIFY(report.dialog->pb1->maximum() > 0);
    }

    void commissionOfTheGoodsReportIsThePercentageOfTheSales()
    {
        const QDate first(2026, 11, 1);
        const QDate last(2026, 11, 30);
        Dialog report(Kind::Goods);
        const QJsonObject sheet = build(report, first, last);
        const int rows = int(sqlNumber("SELECT count(*) FROM Tovar t JOIN Card c ON c.ID = t.Id_Card "
                                       "WHERE c.DateZ BETWEEN :first AND :last", first, last));
        // The commission is rounded per item of goods before it is added: sales of 450 at 20
        // percent give 90.00. The inner join to TovarSum leaves out goods without a row there.
        const double expected = sqlNumber("SELECT coalesce(sum(round(s.SumPKolCena * t.Procent / 100, 2)), 0) "
                                          "FROM Tovar t JOIN Card c ON c.ID = t.Id_Card JOIN TovarSum s ON s.Id_Tovar = t.Id "
                                          "WHERE c.DateZ BETWEEN :first AND :last", first, last);
        // Without this, a column U full of zeros or gaps would match an expected sum of zero.
        QVERIFY(expected > 0);
        QVERIFY(std::abs(columnSum(sheet, "U", rows) - expected) < 0.005);
        QCOMPARE(cell(sheet, "U6"), (QJsonArray{"str", "Сумма, руб."}));
        QCOMPARE(cell(sheet, "T5"), (QJsonArray{"str", "Комиссия"}));
    }

    void oneDayReceiptTakesTheGoodsOfThatDaysCards()
    {
        // Takes the latest day that has a card with at least two items of goods, so the one-day
        // report is sure to have two rows or more.
        const double day = store_->scalar("SELECT max(c.DateZ) FROM Card c "
                                          "WHERE (SELECT count(*) FROM Tovar t WHERE t.Id_Card = c.ID) >= 2")
                               .toDouble();
        const QDate date = DateSerial::toDate(day);
        Dialog report(Kind::Receipt);
        const QJsonObject sheet = build(report, date, date);
        const int rows = int(sqlNumber("SELECT count(*) FROM Tovar t JOIN Card c ON c.ID = t.Id_Card WHERE c.DateZ = :first",
                                       date, date));
        QVERIFY2(rows >= 2, qPrintable(QStringLiteral("%1: %2 rows").arg(day).arg(rows)));
        QCOMPARE(cell(sheet, "A" + QString::number(firstRow + rows)), (QJsonArray{"str", "Итого:"}));
        QStringList cards;
        for (int row = firstRow; row < firstRow + rows; ++row) {
            QCOMPARE(cell(sheet, "C" + QString::number(row)), (QJsonArray{"date", date.toString(Qt::ISODate) + " 00:00"}));
            // A card stands on as many rows as it has goods, so its number is collected repeatedly
            // and the duplicates are dropped after the loop.
            cards << QString::number(cell(sheet, "B" + QString::number(row)).at(1).toInt());
        }
        cards.removeDuplicates();
        const QString dayCards = store_->scalar(QStringLiteral("SELECT group_concat(ID) FROM (SELECT DISTINCT c.ID FROM Card c "
                                                               "JOIN Tovar t ON t.Id_Card = c.ID WHERE c.DateZ = %1 ORDER BY c.ID)")
                                                    .arg(day))
                                     .toString();
        // Both lists are sorted as text, which puts "10" before "9" in either, so the order of the
        // rows in the report plays no part.
        cards.sort();
        QStringList expected = dayCards.split(',');
        expected.sort();
        QCOMPARE(cards, expected);
    }

    void periodWithoutCardsGivesAnEmptyRange_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::newRow("goods, before the store") << Kind::Goods << QDate(1990, 1, 1) << QDate(1990, 12, 31);
        // BETWEEN with the larger bound first matches nothing, so a period entered the wrong way
        // round is treated as an empty one, without an error.
        QTest::newRow("receipt, first after last") << Kind::Receipt << QDate(2026, 11, 30) << QDate(2026, 11, 1);
        QTest::newRow("totals, after the store") << Kind::Totals << QDate(2030, 1, 1) << QDate(2030, 1, 31);
    }

    void periodWithoutCardsGivesAnEmptyRange()
    {
        QFETCH(Kind, kind);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        Dialog report(kind);
        const QJsonObject sheet = build(report, first, last);
        QCOMPARE(opened_.size(), 1);
        QCOMPARE(cell(sheet, "A3"), (QJsonArray{"str", periodText(first, last)}));
        // With no rows the range closes up, and the total moves to row 7, where the first data row
        // would be.
        QCOMPARE(cell(sheet, "A" + QString::number(firstRow)), (QJsonArray{"str", "Итого:"}));
        const QJsonObject cells = sheet.value("cells").toObject();
        // Looks at the value whatever the cell's type, so formulas are searched for a bracket as
        // well as text. Numbers turn into an empty string and pass.
        for (auto it = cells.begin(); it != cells.end(); ++it)
            QVERIFY2(!it.value().toArray().at(1).toString().contains('['), qPrintable(it.key()));
    }

    void missingSavedQueryStopsWithTheErrorAndNoWorkbook_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("drop");
        QTest::newRow("goods") << Kind::Goods << "DROP VIEW rTOSum; DROP VIEW rTO";
        QTest::newRow("receipt") << Kind::Receipt << "DROP VIEW qTovar";
        QTest::newRow("totals") << Kind::Totals << "DROP VIEW rTOSum";
    }

    void missingSavedQueryStopsWithTheErrorAndNoWorkbook()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, drop);
        Connection *connection = store_->query("qConst")->connection();
        // The list is split so that each statement is executed on its own, on the connection the
        // reports use too.
        for (const QString &statement : drop.split("; ")) {
            Dataset dropping(connection);
            dropping.setSql({statement});
            dropping.execSql();
        }
        Dialog report(kind);
        opensInto(*report.dialog);
        // The answer has to be prepared before the click, because the message box is modal and
        // would hold up the test.
        Modals::answerBox(QMessageBox::Ok);
        report.dialog->_bReport->click();
        QCOMPARE(Modals::texts().size(), 1);
        // In Russian, the database's own words under the box's details; the main window's
        // handler puts "ОШИБКА: " before it.
        QCOMPARE(Modals::texts().first(), QStringLiteral("База данных не выполнила действие."));
        QVERIFY2(Modals::lastBox().details.contains("no such table"), qPrintable(Modals::lastBox().details));
        QVERIFY(opened_.isEmpty());
        // The error must come before anything is saved, so the documents folder stays empty.
        QVERIFY(QDir(store_->documents()).entryList(QDir::Files).isEmpty());
    }

    void templateButtonOpensTheDialogsTemplate_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("name");
        QTest::newRow("goods") << Kind::Goods << "Товарный отчет.xlsx";
        QTest::newRow("receipt") << Kind::Receipt << "Товарный отчет (приход).xlsx";
        QTest::newRow("totals") << Kind::Totals << "Товарный отчет (итоги).xlsx";
    }

    void templateButtonOpensTheDialogsTemplate()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, name);
        Dialog report(kind);
        opensInto(*report.dialog);
        report.dialog->_bEdit->click();
        // The path must be that of the template in the program folder, not of a copy among the
        // documents, and it must be opened once. No period is set, as the button does not depend
        // on one.
        QCOMPARE(opened_, QStringList{QDir(Folders.programFolder()).filePath("xlReports/" + name)});
        QVERIFY(report.dialog->_bEdit->font().italic());
    }
};

VELMAR_TEST_MAIN(tst_PeriodReports)
#include "tst_PeriodReports.moc"
