// The rules of a new movement without its dialog: money to whole kopecks, and where a
// sale, a return or a markdown departs from the article's stock.
#include "Kopecks.h"
#include "MovementCheck.h"
#include "VelmarTestMain.h"

using Departure = MovementCheck::Departure;
using Departures = QList<Departure>;

// Calls Kopecks and MovementCheck directly with plain numbers, so no dialog or database is needed.
// An empty list of departures means the movement may be saved without a question.
class tst_MovementRules : public QObject
{
    Q_OBJECT

private slots:
    void kopecksRoundOnTheDigitsHalfAwayFromZero_data();
    void kopecksRoundOnTheDigitsHalfAwayFromZero();
    void goodsLeavingTheStore_data();
    void goodsLeavingTheStore();
    void markdown_data();
    void markdown();
};

void tst_MovementRules::kopecksRoundOnTheDigitsHalfAwayFromZero_data()
{
    QTest::addColumn<double>("roubles");
    QTest::addColumn<qint64>("kopecks");

    QTest::newRow("whole kopecks stay") << 100.03 << qint64(10003);
    QTest::newRow("below half goes down") << 90.004 << qint64(9000);
    // 0.125 is exact in binary, a true half of 12.5 kopecks, and goes up to 13.
    QTest::newRow("half goes up") << 0.125 << qint64(13);
    // The double nearest 1.005 lies slightly below it, and multiplying by 100 gives about
    // 100.49999999999999, which would round to 100. Rounding on the decimal digits gives the 101 a
    // user expects.
    QTest::newRow("half on digits that binary holds a little below") << 1.005 << qint64(101);
    QTest::newRow("another such half") << 0.285 << qint64(29);
    QTest::newRow("a half kopeck of a large amount") << 1234567.895 << qint64(123456790);
    // Rounding must happen in one step: going through three decimals would make 2.005 of it, and
    // then 201.
    QTest::newRow("only the third decimal counts") << 2.0049 << qint64(200);
    // Mirrors the positive case. Rounding halves upwards would give -100 here.
    QTest::newRow("negative half goes away from zero") << -1.005 << qint64(-101);
    QTest::newRow("negative below half") << -0.004 << qint64(0);
    QTest::newRow("zero") << 0.0 << qint64(0);
    QTest::newRow("whole roubles") << 250.0 << qint64(25000);
    QTest::newRow("a sum of marked-down prices") << (100.10 - 0.05 - 0.02) << qint64(10003);
}

void tst_MovementRules::kopecksRoundOnTheDigitsHalfAwayFromZero()
{
    QFETCH(double, roubles);
    QFETCH(qint64, kopecks);
    QCOMPARE(Kopecks::of(roubles), kopecks);
    // What is saved is the double of the two-decimal text the user sees.
    const QString shown = QString::number(double(kopecks) / 100.0, 'f', 2);
    QCOMPARE(Kopecks::rounded(roubles), shown.toDouble());
}

void tst_MovementRules::goodsLeavingTheStore_data()
{
    QTest::addColumn<int>("quantity");
    QTest::addColumn<double>("price");
    QTest::addColumn<int>("kolTek");
    QTest::addColumn<double>("cenaTek");
    QTest::addColumn<Departures>("departures");

    QTest::newRow("the stock at its price") << 3 << 150.0 << 3 << 150.0 << Departures{};
    // Leaving goods behind is no departure; the quantity counts only when it exceeds the stock.
    QTest::newRow("less than the stock") << 1 << 150.0 << 3 << 150.0 << Departures{};
    QTest::newRow("more than the stock") << 4 << 150.0 << 3 << 150.0 << Departures{Departure::Quantity};
    QTest::newRow("another price") << 3 << 149.99 << 3 << 150.0 << Departures{Departure::Price};
    QTest::newRow("both, quantity first") << 5 << 10.0 << 3 << 150.0
                                          << Departures{Departure::Quantity, Departure::Price};
    // Both sides come to 10003 kopecks, however the subtraction leaves the last binary digits.
    QTest::newRow("the same kopecks are the same price") << 1 << 100.03 << 1 << (100.10 - 0.05 - 0.02)
                                                         << Departures{};
    QTest::newRow("an article sold out") << 1 << 150.0 << 0 << 150.0 << Departures{Departure::Quantity};
    // 0 pieces do not exceed a stock of 0 and the prices are equal, so nothing is asked.
    QTest::newRow("no current article: empty fields are 0") << 0 << 0.0 << 0 << 0.0 << Departures{};
}

void tst_MovementRules::goodsLeavingTheStore()
{
    QFETCH(int, quantity);
    QFETCH(double, price);
    QFETCH(int, kolTek);
    QFETCH(double, cenaTek);
    QFETCH(Departures, departures);
    // The third value is the markdown, 0 for goods that leave the store. The lists are compared in
    // order, so quantity has to come before price.
    QCOMPARE(MovementCheck::goodsLeaving({quantity, price, 0.0}, {kolTek, cenaTek}), departures);
}

void tst_MovementRules::markdown_data()
{
    QTest::addColumn<double>("markdown");
    QTest::addColumn<int>("quantity");
    QTest::addColumn<double>("price");
    QTest::addColumn<Departures>("departures");

    // The article: 3 at 150.
    QTest::newRow("the whole stock from its price") << 20.0 << 3 << 150.0 << Departures{};
    // 150 less 150 is zero and still allowed; 150.01 in the next row would leave -0.01.
    QTest::newRow("down to zero passes") << 150.0 << 3 << 150.0 << Departures{};
    QTest::newRow("below zero") << 150.01 << 3 << 150.0 << Departures{Departure::Markdown};
    // Here the quantity must equal the stock of 3, so 2 departs from it just as 4 does.
    QTest::newRow("part of the stock") << 20.0 << 2 << 150.0 << Departures{Departure::Quantity};
    QTest::newRow("more than the stock") << 20.0 << 4 << 150.0 << Departures{Departure::Quantity};
    QTest::newRow("from another price") << 20.0 << 3 << 160.0 << Departures{Departure::Price};
    // The order of the list is the order in which the dialog puts its questions, so swapping two
    // checks would change what the user is asked first.
    QTest::newRow("all three, in the order asked")
        << 200.0 << 1 << 160.0 << Departures{Departure::Markdown, Departure::Quantity, Departure::Price};
}

void tst_MovementRules::markdown()
{
    QFETCH(double, markdown);
    QFETCH(int, quantity);
    QFETCH(double, price);
    QFETCH(Departures, departures);
    // The stock is the same for all rows; only the movement varies.
    QCOMPARE(MovementCheck::markdown({quantity, price, markdown}, {3, 150.0}), departures);
}

VELMAR_TEST_MAIN(tst_MovementRules)
#include "tst_MovementRules.moc"
