#pragma once

#include <QString>
#include <QVariant>

// The text of a report value under a display format. Numbers: "# ##0.00" (groups of
// three parted by a space, two decimals), "0.00", "#,##0" and the like, with text before
// or after kept ("# ##0.00 руб."); the decimal sign is a comma. Dates and times:
// "DD.MM.YYYY", "DD.MM.YY", "HH:NN" (NN the minutes). Without a format a date reads
// DD.MM.YYYY and a number as short as it is exact. A null value is the empty text.
class ValueFormat
{
public:
    static QString text(const QVariant &value, const QString &format = QString());
    static QString number(double value, const QString &format);
    static QString dateTime(const QDateTime &value, const QString &format);
    static bool isNumeric(const QVariant &value);
};
