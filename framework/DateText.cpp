/*
 * Translates the forms' date formats into Qt's and converts dates to text and back. Both
 * directions go through qtFormat, so parse takes the order of the parts from the same format that
 * format prints with. parse splits the text into digit groups, assigns them in that order and
 * leaves the final check to QDate.
 */
#include "DateText.h"

#include "ProgramClock.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

QString DateText::qtFormat(const QString &displayFormat)
{
    if (displayFormat.isEmpty())
        return QLocale().dateFormat(QLocale::ShortFormat);
    QString result;
    // Each pass handles one run of the same letter, case ignored, and then jumps over it.
    for (int i = 0; i < displayFormat.size();) {
        const QChar letter = displayFormat.at(i).toLower();
        int run = 1;
        while (i + run < displayFormat.size() && displayFormat.at(i + run).toLower() == letter)
            ++run;
        // Runs longer than four are cut to four, the longest day or month form Qt knows. Months
        // need a capital M, and other letters are quoted so that Qt prints them as they are.
        if (letter == QLatin1Char('d'))
            result += QString(qMin(run, 4), QLatin1Char('d'));
        else if (letter == QLatin1Char('m'))
            result += QString(qMin(run, 4), QLatin1Char('M'));
        else if (letter == QLatin1Char('y'))
            result += run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
        else if (letter.isLetter())
            result += QLatin1Char('\'') + displayFormat.mid(i, run) + QLatin1Char('\'');
        else
            result += displayFormat.mid(i, run);
        i += run;
    }
    return result;
}

QString DateText::format(const QDate &date, const QString &displayFormat)
{
    return date.isValid() ? QLocale().toString(date, qtFormat(displayFormat)) : QString();
}

QDate DateText::parse(const QString &text, const QString &displayFormat)
{
    const QList<Part> order = partOrder(displayFormat);
    const QStringList parts = splitDigits(text.trimmed(), order);
    if (parts.size() < 2 || parts.size() > 3)
        return QDate();
    int day = 0;
    int month = 0;
    int year = ProgramClock::today().year();
    int part = 0;
    // Missing parts keep their defaults: "12.03" in day-first order sets day 12 and month 3 and
    // leaves the current year.
    for (Part kind : order) {
        if (part >= parts.size())
            break;
        const QString digits = parts.at(part++);
        if (kind == Part::Day)
            day = digits.toInt();
        else if (kind == Part::Month)
            month = digits.toInt();
        else
            year = fullYear(digits.toInt(), int(digits.size()));
    }
    if (parts.size() == 2 && order.last() != Part::Year)
        return QDate(); // a year-first format needs all three parts
    // QDate does the range check: 31.02.2024 comes out invalid, which is how the caller sees text
    // that is no date.
    return QDate(year, month, day);
}

int DateText::fullYear(int year, int digits)
{
    if (digits > 2)
        return year;
    // The epoch gives the century 1900, so 50 becomes 1950 and stays, while 49 becomes 1949, lies
    // before the epoch and moves on to 2049.
    int full = twoDigitYearEpoch / 100 * 100 + year;
    if (full < twoDigitYearEpoch)
        full += 100;
    return full;
}

QList<DateText::Part> DateText::partOrder(const QString &displayFormat)
{
    const QString format = qtFormat(displayFormat).toLower();
    QList<std::pair<qsizetype, Part>> found;
    for (auto [letter, part] : {std::pair{'d', Part::Day}, {'m', Part::Month}, {'y', Part::Year}}) {
        const qsizetype at = format.indexOf(QLatin1Char(letter));
        if (at < 0)
            return {Part::Day, Part::Month, Part::Year};
        found.append({at, part});
    }
    // Sorting by position gives the order: "MM/DD/YYYY" finds month at 0, day at 3 and year at 6.
    // A format lacking one of the three has already fallen back to day, month, year.
    std::sort(found.begin(), found.end());
    return {found[0].second, found[1].second, found[2].second};
}

// "12.03.24", "12/3/2024", and unbroken "120324" or "12032024" in day-first order.
QStringList DateText::splitDigits(const QString &text, const QList<Part> &order)
{
    static const QRegularExpression nonDigits(QStringLiteral("[^0-9]+"));
    QStringList parts = text.split(nonDigits, Qt::SkipEmptyParts);
    // The cut follows the format's order, so "120324" is 3 December under a month-first format. A
    // year-first format leaves the digits in one piece, which parse then refuses.
    if (parts.size() == 1 && order.first() != Part::Year && (parts[0].size() == 6 || parts[0].size() == 8)) {
        const QString digits = parts[0];
        parts = {digits.left(2), digits.mid(2, 2), digits.mid(4)};
    }
    return parts;
}
