/*
 * Checks and rounds decimal numbers as strings of digits. One regular expression splits the text
 * into sign, whole part and decimals; rounded cuts the decimals and, when needed, adds one to the
 * remaining digits by hand.
 */
#include "DecimalText.h"

#include <QRegularExpression>

namespace {

const QRegularExpression &numberForm()
{
    static const QRegularExpression form(QStringLiteral("^\\s*([+-]?)(\\d*)(?:[.,](\\d*))?\\s*$"));
    return form;
}

// Adds one to the last digit of a string of digits, carrying to the left.
QString incremented(QString digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != QLatin1Char('9')) {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = QLatin1Char('0');
    }
    // Reached only when all digits were nines: "999" has become "000" and now grows to "1000".
    return QLatin1Char('1') + digits;
}

} // namespace

bool DecimalText::isNumber(const QString &text)
{
    const QRegularExpressionMatch match = numberForm().match(text);
    // The expression makes both digit groups optional, so a lone sign, a lone comma or blank text
    // matches too; at least one digit is required here.
    return match.hasMatch() && (!match.captured(2).isEmpty() || !match.captured(3).isEmpty());
}

QString DecimalText::rounded(const QString &text, int decimals)
{
    if (!isNumber(text))
        return text;
    const QRegularExpressionMatch match = numberForm().match(text);
    const QString sign = match.captured(1) == QLatin1String("-") ? QStringLiteral("-") : QString();
    QString whole = match.captured(2);
    QString fraction = match.captured(3);
    decimals = qMax(0, decimals);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    if (fraction.size() > decimals) {
        const bool up = fraction.at(decimals) >= QLatin1Char('5');
        fraction.truncate(decimals);
        if (up) {
            // Whole part and decimals are joined so that the carry can cross the point: "9,996" to
            // two decimals gives "999", then "1000", split again into "10" and "00".
            const QString digits = incremented(whole + fraction);
            whole = digits.left(digits.size() - decimals);
            fraction = digits.right(decimals);
        }
    }
    const QString number = fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
    const bool zero = !(whole + fraction).contains(QRegularExpression(QStringLiteral("[1-9]")));
    return zero ? number : sign + number; // no "-0,00"

}
