/*
 * Turns a QVariant into display text. The value's type picks the path: dates go through dateTime
 * with a default format if none is given, numbers through number or plainNumber, and the rest
 * through QVariant's own conversion. number cuts the format into leading text, a digit pattern and
 * trailing text, then builds the digits from the absolute value and puts the sign back last. No
 * state is kept between calls.
 */
#include "ValueFormat.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

namespace {

bool isDateFormat(const QString &format)
{
    // A single D, Y, H or N in either case is enough, while the month counts only as a capital
    // "MM".
    for (QChar c : format) {
        const QChar upper = c.toUpper();
        if (upper == QLatin1Char('D') || upper == QLatin1Char('Y') || upper == QLatin1Char('H')
            || upper == QLatin1Char('N'))
            return true;
    }
    return format.contains(QLatin1String("MM"));
}

QString plainNumber(double value)
{
    // Whole values below 1e15 go through qint64, which keeps them out of exponent form. Others get
    // 15 significant digits, which hides binary noise: 0.1 + 0.2 reads "0,3".
    if (std::abs(value) < 1e15 && value == std::floor(value))
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString groupDigits(const QString &digits, QChar separator)
{
    QString grouped;
    const int count = int(digits.size());
    for (int i = 0; i < count; ++i) {
        // Groups are counted from the right: of the 7 digits of 1234567, separators go before
        // indexes 1 and 4, giving 1 234 567.
        if (i > 0 && (count - i) % 3 == 0)
            grouped += separator;
        grouped += digits[i];
    }
    return grouped;
}

} // namespace

bool ValueFormat::isNumeric(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

QString ValueFormat::text(const QVariant &value, const QString &format)
{
    if (value.isNull() || !value.isValid())
        return QString();
    if (value.typeId() == QMetaType::QDate)
        return dateTime(QDateTime(value.toDate(), QTime(0, 0)), format.isEmpty() ? QStringLiteral("DD.MM.YYYY") : format);
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime moment = value.toDateTime();
        // A moment at exactly midnight is shown as a bare date.
        const QString fallback = moment.time() == QTime(0, 0) ? QStringLiteral("DD.MM.YYYY")
                                                               : QStringLiteral("DD.MM.YYYY HH:NN");
        return dateTime(moment, format.isEmpty() ? fallback : format);
    }
    if (isNumeric(value)) {
        // A date format says nothing about digits, so a number under one is written plainly.
        if (format.isEmpty() || isDateFormat(format))
            return plainNumber(value.toDouble());
        return number(value.toDouble(), format);
    }
    return value.toString();
}

QString ValueFormat::number(double value, const QString &format)
{
    const qsizetype first = format.indexOf(QRegularExpression(QStringLiteral("[#0]")));
    // With no digit place in it, the whole format is taken as text to follow the number.
    if (first < 0)
        return plainNumber(value) + format;
    // The pattern ends at its last # or 0. Spaces, commas and points are passed over but count
    // only if another digit place follows, so in "# ##0.00 руб." the space before "руб." belongs
    // to the trailing text.
    qsizetype last = first;
    for (qsizetype i = first; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('#') || c == QLatin1Char('0'))
            last = i;
        else if (c != QLatin1Char(' ') && c != QLatin1Char(',') && c != QLatin1Char('.'))
            break;
    }
    const QString pattern = format.mid(first, last - first + 1);
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    const QString integerPart = point < 0 ? pattern : pattern.left(point);
    const QString fraction = point < 0 ? QString() : pattern.mid(point + 1);
    // All places after the point set the rounding; the zeros alone set how many digits must stay.
    // Under "0.0#" 1.5 becomes "1.50", then loses one zero and reads "1,5".
    const int decimals = int(fraction.count(QLatin1Char('0')) + fraction.count(QLatin1Char('#')));
    const int fixedDecimals = int(fraction.count(QLatin1Char('0')));

    QString digits = QString::number(std::abs(value), 'f', decimals);
    QString fractionDigits;
    if (decimals > 0) {
        fractionDigits = digits.mid(digits.indexOf(QLatin1Char('.')) + 1);
        digits = digits.left(digits.indexOf(QLatin1Char('.')));
        while (fractionDigits.size() > fixedDecimals && fractionDigits.endsWith(QLatin1Char('0')))
            fractionDigits.chop(1);
    }
    const int minimumDigits = int(integerPart.count(QLatin1Char('0')));
    while (digits.size() < minimumDigits)
        digits.prepend(QLatin1Char('0'));
    // Without a 0 before the point a lone zero is dropped, so 0.5 under "#.00" reads ",50"; it
    // stays if no decimals are left, or the result would be empty.
    if (minimumDigits == 0 && digits == QLatin1String("0") && !fractionDigits.isEmpty())
        digits.clear();
    // Either separator in the pattern gives a no-break space, so a number is not split across
    // lines.
    if (integerPart.contains(QLatin1Char(' ')))
        digits = groupDigits(digits, QChar(0x00A0));
    else if (integerPart.contains(QLatin1Char(',')))
        digits = groupDigits(digits, QChar(0x00A0));

    QString result = digits;
    if (!fractionDigits.isEmpty())
        result += QLatin1Char(',') + fractionDigits;
    // The sign depends on the rounded digits: -0.001 under "0.00" reads "0,00", not "-0,00".
    const bool negative = value < 0 && result.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return format.left(first) + (negative ? QStringLiteral("-") : QString()) + result + format.mid(last + 1);
}

QString ValueFormat::dateTime(const QDateTime &value, const QString &format)
{
    // Qt tells months from minutes by case, MM against mm, so MM is left alone and NN becomes mm:
    // "DD.MM.YYYY HH:NN" turns into "dd.MM.yyyy hh:mm".
    QString qtFormat = format;
    qtFormat.replace(QLatin1String("YYYY"), QLatin1String("yyyy"))
        .replace(QLatin1String("YY"), QLatin1String("yy"))
        .replace(QLatin1String("DD"), QLatin1String("dd"))
        .replace(QLatin1String("HH"), QLatin1String("hh"))
        .replace(QLatin1String("NN"), QLatin1String("mm"))
        .replace(QLatin1String("SS"), QLatin1String("ss"));
    return value.toString(qtFormat);
}
