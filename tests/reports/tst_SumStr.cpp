/*
 * Checks how money amounts given as text are turned into Russian words, and the two smaller steps
 * beside it: splitting an amount into roubles and kopecks, and spelling a whole number. Two
 * different outcomes mark input that has no words: text that is no number throws, while a negative
 * or too large amount gives an empty string. The expected texts are exact, including the space at
 * the end.
 */
#include "SumStr.h"
#include "VelmarTestMain.h"

#include <QObject>

#include <stdexcept>

class tst_SumStr : public QObject
{
    Q_OBJECT

private slots:
    void amountsInWords_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("words");
        // The amount serves both as the row's name and as its data, so a failure shows the input
        // at once.
        const auto row = [](const char *amount, const char *words) {
            QTest::newRow(amount) << QString::fromUtf8(amount) << QString::fromUtf8(words);
        };
        // The worked results.
        row("0", "Ноль руб. 00 коп. ");
        row("5", "Пять руб. 00 коп. ");
        row("10", "Десять руб. 00 коп. ");
        row("11", "Одиннадцать руб. 00 коп. ");
        row("21", "Двадцать один руб. 00 коп. ");
        row("115", "Сто пятнадцать руб. 00 коп. ");
        // "Тысяча" is feminine, so its group takes "одна" where roubles take "один".
        row("1000", "Одна тысяча руб. 00 коп. ");
        row("21000", "Двадцать одна тысяча руб. 00 коп. ");
        // The group is 111: it ends in 11, so it takes "тысяч" although its last digit is 1.
        row("111000", "Сто одиннадцать тысяч руб. 00 коп. ");
        row("2500000", "Два миллиона пятьсот тысяч руб. 00 коп. ");
        // Kopecks from 1 to 9 are written without a leading zero, but none at all is "00".
        row("10,05", "Десять руб. 5 коп. ");
        row("0,5", "Ноль руб. 50 коп. ");
        // An exact half goes up: 12.5 kopecks become 13, where rounding to even would give 12.
        row("150,125", "Сто пятьдесят руб. 13 коп. ");
        row("1234,5", "Одна тысяча двести тридцать четыре руб. 50 коп. ");
        // Edge cases: rounding, kopecks, teens in every group, the largest amount.
        row("19,999", "Двадцать руб. 00 коп. ");
        // The nearest double to 1.005 lies slightly below it, so rounding that binary value would
        // lose the kopeck; the half must be judged in decimal.
        row("1,005", "Один руб. 1 коп. ");
        row("150,00", "Сто пятьдесят руб. 00 коп. ");
        row("150,", "Сто пятьдесят руб. 00 коп. ");
        row(",5", "Ноль руб. 50 коп. ");
        row("0,09", "Ноль руб. 9 коп. ");
        row("150.5", "Сто пятьдесят руб. 50 коп. ");
        // Exponent notation is accepted, with a comma as the decimal separator.
        row("2,5E+06", "Два миллиона пятьсот тысяч руб. 00 коп. ");
        row("0150", "Сто пятьдесят руб. 00 коп. ");
        row("10000", "Десять тысяч руб. 00 коп. ");
        row("12000", "Двенадцать тысяч руб. 00 коп. ");
        row("20000", "Двадцать тысяч руб. 00 коп. ");
        row("100000", "Сто тысяч руб. 00 коп. ");
        row("15300000", "Пятнадцать миллионов триста тысяч руб. 00 коп. ");
        row("10000000", "Десять миллионов руб. 00 коп. ");
        row("1010000", "Один миллион десять тысяч руб. 00 коп. ");
        row("999999999,99", "Девятьсот девяносто девять миллионов девятьсот девяносто девять тысяч "
                            "девятьсот девяносто девять руб. 99 коп. ");
        // Millions with an empty thousands group take no thousands word.
        row("1000000", "Один миллион руб. 00 коп. ");
        row("2000500", "Два миллиона пятьсот руб. 00 коп. ");
        row("2000500,5", "Два миллиона пятьсот руб. 50 коп. ");
        row("300000017", "Триста миллионов семнадцать руб. 00 коп. ");
        // Beyond the words: negative amounts, a milliard and more.
        row("-5", "");
        // The sign counts even when the rouble part is zero.
        row("-0,5", "");
        row("1000000000", "");
        // The limit applies after rounding: this amount becomes 1000000000,00 and has no words.
        row("999999999,995", "");
        row("3000000000", "");
    }

    void amountsInWords()
    {
        QFETCH(QString, amount);
        QFETCH(QString, words);
        QCOMPARE(SumToWords(amount), words);
    }

    void splitsAtTheFirstSeparator_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("roubles");
        QTest::addColumn<QString>("kopecks");
        QTest::newRow("none") << "150" << "150" << "00";
        // The split gives the digits as written, "5" and not "50"; it neither pads nor rounds
        // them.
        QTest::newRow("comma") << "150,5" << "150" << "5";
        QTest::newRow("dot") << "150.05" << "150" << "05";
        // A comma wins over a dot that stands before it, so the dot stays in the rouble part.
        QTest::newRow("comma before dot") << "1.5,25" << "1.5" << "25";
        // An empty rouble part becomes "0" and an empty kopeck part "00", so neither comes back
        // blank.
        QTest::newRow("at the start") << ",75" << "0" << "75";
        QTest::newRow("at the end") << "150," << "150" << "00";
    }

    void splitsAtTheFirstSeparator()
    {
        QFETCH(QString, amount);
        QFETCH(QString, roubles);
        QFETCH(QString, kopecks);
        const SplitAmount parts = SplitSum(amount);
        QCOMPARE(parts.roubles, roubles);
        QCOMPARE(parts.kopecks, kopecks);
    }

    void numberWordsKeepTheirSpaceAndCase()
    {
        QCOMPARE(NumToWords(QStringLiteral("0")), QStringLiteral("Ноль "));
        // A plain number starts in lower case, unlike the amounts from SumToWords; zero alone has
        // a capital.
        QCOMPARE(NumToWords(QStringLiteral("42")), QStringLiteral("сорок два "));
        QCOMPARE(NumToWords(QStringLiteral("1000000000")), QString());
    }

    void textThatIsNoNumberThrows()
    {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, SumToWords(QStringLiteral("abc")));
        // Empty text counts as no number and throws; it isn't taken as zero.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, SumToWords(QString()));
    }
};

VELMAR_TEST_MAIN(tst_SumStr)
#include "tst_SumStr.moc"
