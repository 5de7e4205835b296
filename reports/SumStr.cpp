/*
 * Turns a money amount given as text into Russian words. SumToWords parses the text to validate it
 * and to see whether it needs rounding, then carries on with text: SplitSum cuts it into roubles
 * and kopecks, and NumToWords spells the roubles from a word table. Text that is no number raises
 * an exception, while a number outside the supported range gives an empty string.
 */
#include "SumStr.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace {

// Words by digit position (0 units … 8 hundreds of millions) and digit. The thousands
// and millions rows carry their group word in its grammatical form; a "1" in the tens
// of thousands or of millions is taken by the teens rule, hence the empty cells.
const char *const digitWords[9][10] = {
    {"", "один ", "два ", "три ", "четыре ", "пять ", "шесть ", "семь ", "восемь ", "девять "},
    {"", "десять ", "двадцать ", "тридцать ", "сорок ", "пятьдесят ", "шестьдесят ", "семьдесят ",
     "восемьдесят ", "девяносто "},
    {"", "сто ", "двести ", "триста ", "четыреста ", "пятьсот ", "шестьсот ", "семьсот ", "восемьсот ",
     "девятьсот "},
    {"тысяч ", "одна тысяча ", "две тысячи ", "три тысячи ", "четыре тысячи ", "пять тысяч ", "шесть тысяч ",
     "семь тысяч ", "восемь тысяч ", "девять тысяч "},
    {"", "", "двадцать ", "тридцать ", "сорок ", "пятьдесят ", "шестьдесят ", "семьдесят ", "восемьдесят ",
     "девяносто "},
    {"", "сто ", "двести ", "триста ", "четыреста ", "пятьсот ", "шестьсот ", "семьсот ", "восемьсот ",
     "девятьсот "},
    {"миллионов ", "один миллион ", "два миллиона ", "три миллиона ", "четыре миллиона ", "пять миллионов ",
     "шесть миллионов ", "семь миллионов ", "восемь миллионов ", "девять миллионов "},
    {"", "", "двадцать ", "тридцать ", "сорок ", "пятьдесят ", "шестьдесят ", "семьдесят ", "восемьдесят ",
     "девяносто "},
    {"", "сто ", "двести ", "триста ", "четыреста ", "пятьсот ", "шестьсот ", "семьсот ", "восемьсот ",
     "девятьсот "},
};

const char *const teenWords[10] = {"десять ", "одиннадцать ", "двенадцать ", "тринадцать ", "четырнадцать ",
                                   "пятнадцать ", "шестнадцать ", "семнадцать ", "восемнадцать ",
                                   "девятнадцать "};

// Both limits describe the same range; raising them also needs more rows in digitWords.
constexpr int maxDigits = 9;
constexpr qint64 largestAmount = 999'999'999;

QString word(const char *text)
{
    return QString::fromUtf8(text);
}

// Tries the default locale first, then the C locale, so a dot is accepted where the locale writes
// a comma. The finite check is separate because "nan" and "inf" can parse successfully.
double readAmount(const QString &text)
{
    bool ok = false;
    double number = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        number = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(number))
        throw std::runtime_error(QStringLiteral("\"%1\" не является числом").arg(text).toStdString());
    return number;
}

// "0.00" with the half rounded away from zero, on the number's shortest decimal form
// (so 150,125 gives 150,13 and 1,005 gives 1,01, as a person rounds them).
QString twoDecimals(double number)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    if (!text.contains(QLatin1Char('.')))
        text += QLatin1Char('.');
    // Padding guarantees a third decimal to inspect: 2.5 becomes 2.5000, so position point + 3
    // exists.
    text += QStringLiteral("000");
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const bool up = text.at(point + 3) >= QLatin1Char('5');
    QString digits = text.left(point) + text.mid(point + 1, 2);
    // With the point taken out, the carry runs from the last kopeck digit on into the roubles:
    // 9.999 gives the digits 999, which become 000 and then 1000, that is 10 roubles and 00
    // kopecks.
    for (qsizetype i = digits.size() - 1; up && i >= 0; --i) {
        const bool carry = digits[i] == QLatin1Char('9');
        digits[i] = carry ? QLatin1Char('0') : QChar(digits[i].unicode() + 1);
        if (!carry)
            break;
        if (i == 0)
            digits.prepend(QLatin1Char('1'));
    }
    return digits.left(digits.size() - 2) + QLocale().decimalPoint() + digits.right(2);
}

// A whole amount keeps its text (150,00 stays 150,00), unless it is written with an
// exponent (2,5E+06), which is then written out in digits.
QString wholeText(const QString &amount, double number)
{
    // Below 1e18 the cast to qint64 can't overflow. A larger amount keeps its exponent, which
    // readInt32 refuses later.
    if (!amount.contains(QLatin1Char('e'), Qt::CaseInsensitive) || std::fabs(number) >= 1e18)
        return amount.trimmed();
    return QString::number(qint64(number));
}

bool readInt32(const QString &digits, int &value)
{
    bool ok = false;
    value = digits.toInt(&ok);
    return ok;
}

} // namespace

SplitAmount SplitSum(const QString &amount)
{
    qsizetype p = amount.indexOf(QLatin1Char(','));
    if (p < 0)
        p = amount.indexOf(QLatin1Char('.'));
    if (p < 0)
        return {amount, QStringLiteral("00")};
    QString kopecks = amount.mid(p + 1);
    if (kopecks.isEmpty())
        kopecks = QStringLiteral("00");
    return {p == 0 ? QStringLiteral("0") : amount.left(p), kopecks};
}

// Walks the digits from right to left and prepends each word; position, the distance from the
// right end, picks the table row. For 1234 it prepends четыре, тридцать, двести and одна тысяча in
// turn. Anything but one to nine digits gives an empty string.
QString NumToWords(const QString &digits)
{
    const qsizetype length = digits.size();
    if (length == 0 || length > maxDigits)
        return QString();
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QString();
    // Zero needs its own word because the units row is empty at 0, as 20 requires.
    if (digits == QLatin1String("0"))
        return QStringLiteral("Ноль ");

    // d(k) is the k-th digit counting from 1 at the left.
    const auto d = [&digits](qsizetype k) { return digits.at(k - 1).unicode() - '0'; };
    // Millions followed by an empty thousands group take no thousands word.
    const bool noThousands = length >= 7 && digits.mid(length - 6, 3) == QLatin1String("000");
    QString result;
    qsizetype i = length;
    // 11 to 19 replace two digits by one word; 10 stays with the table, which has десять in the
    // tens row.
    if (length >= 2 && d(length - 1) == 1 && d(length) != 0) {
        result = word(teenWords[d(length)]);
        i = length - 2;
    }
    while (i > 0) {
        // Here 10 counts as a teen too, since the row for tens of thousands has no word for it.
        // 12000 gives двенадцать тысяч and uses up both digits, leaving i at 0.
        if (i == length - 3 && length >= 5 && d(length - 4) == 1) {
            result.prepend(word(teenWords[d(length - 3)]) + word("тысяч "));
            i -= 2;
        }
        if (i == length - 6 && length >= 8 && d(length - 7) == 1) {
            result.prepend(word(teenWords[d(length - 6)]) + word("миллионов "));
            i -= 2;
        }
        if (i > 0) {
            const qsizetype position = length - i;
            // Without this, 1000000 would read один миллион тысяч.
            if (!(position == 3 && noThousands))
                result.prepend(word(digitWords[position][d(i)]));
            --i;
        }
    }
    return result;
}

QString SumToWords(const QString &amount)
{
    const double number = readAmount(amount);
    if (number < 0)
        return QString();
    const QString text = number != std::floor(number) ? twoDecimals(number) : wholeText(amount, number);

    const SplitAmount parts = SplitSum(text);
    if (parts.roubles.isEmpty() || parts.kopecks.isEmpty())
        return QString();
    int roubles = 0;
    if (!readInt32(parts.roubles, roubles) || roubles < 0 || roubles > largestAmount)
        return QString();
    QString kopecks = parts.kopecks;
    if (kopecks != QLatin1String("00")) {
        int value = 0;
        if (!readInt32(kopecks, value))
            return QString();
        // Going through int drops a leading zero, so 05 prints as 5, while an exact 00 keeps both
        // digits.
        kopecks = QString::number(value);
    }
    // The roubles went through int, which strips leading zeros; 0012 would otherwise pick up a
    // stray тысяч.
    QString words = NumToWords(QString::number(roubles)) + QStringLiteral("руб. ");
    words[0] = words[0].toUpper();
    return words + kopecks + QStringLiteral(" коп. ");
}
