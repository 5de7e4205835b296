#pragma once

#include <QDate>
#include <QString>

// Dates as the date pickers show and read them. Display formats are written as the
// program's forms write them, "DD.MM.YYYY": D day, M month, Y year, case ignored;
// an empty format means the locale's short date. Typed text is read in the order of
// day, month and year that the format shows, with any non-digit between the parts;
// a two-digit year falls in the hundred years from 1950 (49 is 2049, 50 is 1950);
// without a year the current year is meant.
class DateText
{
public:
    static constexpr int twoDigitYearEpoch = 1950;

    // The Qt format for a display format ("DD.MM.YYYY" gives "dd.MM.yyyy").
    static QString qtFormat(const QString &displayFormat);
    static QString format(const QDate &date, const QString &displayFormat);
    // An invalid date when text is not one.
    static QDate parse(const QString &text, const QString &displayFormat = QString());
    static int fullYear(int year, int digits);

private:
    enum class Part { Day, Month, Year };
    static QList<Part> partOrder(const QString &displayFormat);
    static QStringList splitDigits(const QString &text, const QList<Part> &order);
};
