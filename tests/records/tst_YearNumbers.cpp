// Numbers that run from 1 within a calendar year: the year-numbered documents (the
// markdown acts, through their list's source) and the one-line return acts.
#include "Dataset.h"
#include "DateSerial.h"
#include "DocYearNumbers.h"
#include "SqlError.h"
#include "ReturnActNumbers.h"
#include "TestDatabase.h"
#include "VelmarTestMain.h"

#include <memory>

namespace {

// One row to store for a test. Its place in the list gives its key, the first row getting 1, so
// the order of a list matters wherever a test names a document by id.
struct Numbered
{
    QDate date;
    QVariant number; // null: not numbered
};
using NumberedList = QList<Numbered>;

// The date as the serial day number in digits, ready to stand unquoted in an INSERT.
QString dayNumber(const QDate &date)
{
    return QString::number(DateSerial::fromDate(date));
}

// A null variant becomes the SQL keyword NULL, so the row is stored with no number at all rather
// than with 0 or an empty text.
QString numberText(const QVariant &number)
{
    return number.isNull() ? QStringLiteral("NULL") : number.toString();
}

} // namespace

// Lets addColumn and QFETCH carry a NumberedList, whose metatype Qt derives from that of its
// element. The macro specialises a global template, so it has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Numbered)

class tst_YearNumbers : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void nextReturnActNumber_data();
    void nextReturnActNumber();
    void nextDocumentNumber_data();
    void nextDocumentNumber();
    void numberTakenInItsYear_data();
    void numberTakenInItsYear();
    void emptyDateBelongsToDayZero();
    void secondWorkstationTakingTheNumberIsRefused();

private:
    // Acts 1.. of the markdown-act table, in the order given.
    void addActs(const NumberedList &acts);

    // Declared before scratch_, which works on this database's connection: members are destroyed
    // in reverse order, so the dataset goes first.
    std::unique_ptr<TestDatabase> db_;
    std::unique_ptr<Dataset> scratch_;
};

// Qt Test calls this before every data row, not just once per test function, so each row starts
// from a database of its own and no number carries over.
void tst_YearNumbers::init()
{
    db_ = std::make_unique<TestDatabase>();
    db_->fillSmallStore();
    // With both tables empty the only numbers are those a test inserts, and its keys can start at
    // 1 without meeting a stored row.
    db_->exec(QStringLiteral("DELETE FROM DVozvrat; DELETE FROM AktUcenka"));
    scratch_ = std::make_unique<Dataset>(&db_->connection());
}

void tst_YearNumbers::cleanup()
{
    // The dataset holds a pointer to the connection inside db_, so it is released first.
    scratch_.reset();
    db_.reset();
}

void tst_YearNumbers::addActs(const NumberedList &acts)
{
    // The second act, 28 December 2025 with number 7, becomes VALUES (2, 7, its day number).
    for (qsizetype at = 0; at < acts.size(); ++at)
        db_->exec(QStringLiteral("INSERT INTO AktUcenka (Id, Nom, DateZ) VALUES (%1, %2, %3)")
                      .arg(at + 1)
                      .arg(numberText(acts.at(at).number), dayNumber(acts.at(at).date)));
}

void tst_YearNumbers::nextReturnActNumber_data()
{
    QTest::addColumn<NumberedList>("returns"); // of articles 1, 2, 3 in turn
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("next");

    QTest::newRow("no returns: 1") << NumberedList{} << 2025 << 1;
    // The greatest number, 9, is neither first nor last and sits on another article than the 4 and
    // the 2. Taking the latest return would give 3 and counting the rows 4; only the greatest
    // gives 10.
    QTest::newRow("greatest of the year plus one, over every article")
        << NumberedList{{{2025, 3, 1}, 4}, {{2025, 6, 1}, 9}, {{2025, 7, 1}, 2}} << 2025 << 10;
    // The two dates are one day apart. If the 57 of 31 December 2024 counted, the answer would be
    // 58 instead of 4.
    QTest::newRow("last year's numbers do not count")
        << NumberedList{{{2024, 12, 31}, 57}, {{2025, 1, 1}, 3}} << 2025 << 4;
    // The last day is the upper edge of the year: a range that stopped short of it would lose the
    // 12.
    QTest::newRow("31 December still belongs to its year")
        << NumberedList{{{2025, 12, 31}, 12}, {{2026, 1, 1}, 1}} << 2025 << 13;
    QTest::newRow("a new year starts at 1") << NumberedList{{{2025, 12, 31}, 12}} << 2026 << 1;
    QTest::newRow("returns without a number are skipped")
        << NumberedList{{{2025, 5, 5}, QVariant()}, {{2025, 5, 6}, 2}} << 2025 << 3;
    // In SQL the greatest of nothing but nulls is itself null, so this case has to end at 1 just
    // as an empty table does.
    QTest::newRow("only unnumbered returns: 1") << NumberedList{{{2025, 5, 5}, QVariant()}} << 2025 << 1;
}

void tst_YearNumbers::nextReturnActNumber()
{
    QFETCH(NumberedList, returns);
    QFETCH(int, year);
    QFETCH(int, next);
    // Articles go round in turn: positions 0, 1, 2 get 1, 2, 3 and position 3 would get 1 again.
    // This spreads one year's numbers over several articles.
    for (qsizetype at = 0; at < returns.size(); ++at)
        db_->exec(QStringLiteral("INSERT INTO DVozvrat (ID, ID_Tovar, DateZ, Kol, Cena, NomAkt) "
                                 "VALUES (%1, %2, %3, 1, 10, %4)")
                      .arg(at + 1)
                      .arg(at % 3 + 1)
                      .arg(dayNumber(returns.at(at).date), numberText(returns.at(at).number)));

    QCOMPARE(ReturnActNumbers(scratch_.get()).next(year), next);
}

void tst_YearNumbers::nextDocumentNumber_data()
{
    QTest::addColumn<NumberedList>("acts");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("next");

    QTest::newRow("no documents: 1") << NumberedList{} << 2025 << 1;
    // The 7 stands between 1 and 3 in order of insertion but has the latest date; the answer is 7
    // + 1 = 8.
    QTest::newRow("greatest of the year plus one")
        << NumberedList{{{2025, 3, 10}, 1}, {{2025, 12, 28}, 7}, {{2025, 5, 1}, 3}} << 2025 << 8;
    // Counting the 30 of 2024 would give 31; only the 2 of 2025 may be continued.
    QTest::newRow("another year's numbers do not count")
        << NumberedList{{{2024, 5, 20}, 30}, {{2025, 3, 10}, 2}} << 2025 << 3;
    QTest::newRow("31 December belongs to its year")
        << NumberedList{{{2025, 12, 31}, 5}, {{2026, 1, 1}, 1}} << 2025 << 6;
    QTest::newRow("1 January starts a year") << NumberedList{{{2025, 12, 31}, 5}} << 2026 << 1;
}

void tst_YearNumbers::nextDocumentNumber()
{
    QFETCH(NumberedList, acts);
    QFETCH(int, year);
    QFETCH(int, next);
    addActs(acts);
    // The source is passed as the text of a FROM clause. Here it names qAktUcenka; the
    // two-workstation test names the table itself.
    QCOMPARE(DocYearNumbers(scratch_.get(), QStringLiteral("from qAktUcenka")).next(year), next);
}

void tst_YearNumbers::numberTakenInItsYear_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("id"); // the document asking; 0: a new one
    QTest::addColumn<bool>("taken");

    // Act 1: №1 of 2025; act 2: №7 of 2025; act 3: №1 of 2024.
    QTest::newRow("a free number") << 2025 << 2 << 0 << false;
    QTest::newRow("a number of the year") << 2025 << 7 << 0 << true;
    QTest::newRow("the same number in another year") << 2026 << 7 << 0 << false;
    // Act 2 holds number 7 itself, so asking with id 2 must leave its own row out; the same
    // question with id 0 finds it taken.
    QTest::newRow("the document's own number") << 2025 << 7 << 2 << false;
    QTest::newRow("another document's number") << 2025 << 1 << 2 << true;
    QTest::newRow("an old year") << 2024 << 1 << 0 << true;
}

void tst_YearNumbers::numberTakenInItsYear()
{
    QFETCH(int, year);
    QFETCH(int, number);
    QFETCH(int, id);
    QFETCH(bool, taken);
    // The order fixes the ids: number 7 must come second to be act 2, which the rows asking with
    // id 2 rely on.
    addActs({{{2025, 3, 10}, 1}, {{2025, 12, 28}, 7}, {{2024, 5, 20}, 1}});
    QCOMPARE(DocYearNumbers(scratch_.get(), QStringLiteral("from qAktUcenka")).taken(year, number, id), taken);
}

// QDate() has no year of its own (Qt returns 0 for it), so yearOf has to place it by day zero of
// the serial day count, which falls in 1899.
void tst_YearNumbers::emptyDateBelongsToDayZero()
{
    QCOMPARE(DocYearNumbers::yearOf(QDate()), 1899);
    QCOMPARE(DocYearNumbers::yearOf(QDate(2025, 12, 31)), 2025);
}

// Two workstations both find number 5 of 2024 free and save it: the database refuses
// the second, and the dialog knows that refusal as a taken number (not any duplicate).
void tst_YearNumbers::secondWorkstationTakingTheNumberIsRefused()
{
    Connection other;
    other.open(db_->path());
    Dataset otherScratch(&other);
    const DocYearNumbers here(scratch_.get(), QStringLiteral("from AktUcenka"));
    const DocYearNumbers there(&otherScratch, QStringLiteral("from AktUcenka"));
    // Both sides ask before either saves, so both see the number free. The ids 1 and 2 are those
    // the two acts are inserted with below.
    QVERIFY(!here.taken(2024, 5, 1) && !there.taken(2024, 5, 2));

    db_->exec(QStringLiteral("INSERT INTO AktUcenka (Id, Nom, DateZ) VALUES (1, 5, %1)").arg(dayNumber(QDate(2024, 3, 1))));
    try {
        // Half a year after the first act but in the same year: the refusal must come from the
        // number and the year, not from an equal date.
        other.execute(QStringLiteral("INSERT INTO AktUcenka (Id, Nom, DateZ) VALUES (2, 5, %1)").arg(dayNumber(QDate(2024, 9, 1))));
        QFAIL("the second act with number 5 of 2024 was saved");
    } catch (const SqlError &error) {
        QVERIFY(DocYearNumbers::isTakenNumberRefusal(error));
    }
    // The refused insert must leave nothing behind, which also keeps Id 2 free for the next one.
    QCOMPARE(db_->scalar(QStringLiteral("SELECT count(*) FROM AktUcenka")).toInt(), 1);
    // The same Id and number pass once the date lies in 2025, so the rule is bound to the year. A
    // refusal here would escape as an SqlError and fail the test.
    other.execute(QStringLiteral("INSERT INTO AktUcenka (Id, Nom, DateZ) VALUES (2, 5, %1)").arg(dayNumber(QDate(2025, 1, 9))));

    try {
        other.execute(QStringLiteral("INSERT INTO Card (ID, id_Fiz, DateZ) VALUES (1, 1, 45000)"));
        QFAIL("a card with a taken number was saved");
    } catch (const SqlError &error) {
        // This refusal concerns a card, so it must not be reported to the user as a taken document
        // number.
        QVERIFY(!DocYearNumbers::isTakenNumberRefusal(error));
    }
}

VELMAR_TEST_MAIN(tst_YearNumbers)
#include "tst_YearNumbers.moc"
