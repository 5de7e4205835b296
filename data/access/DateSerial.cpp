/*
 * Converts between Qt dates and day numbers by counting from one epoch, with the time of day
 * carried as a fraction of 86400000 milliseconds.
 */
#include "DateSerial.h"

#include <cmath>

namespace {
const QDate epoch(1899, 12, 30);
constexpr double msecsPerDay = 86400000.0;
} // namespace

namespace DateSerial {

double fromDate(const QDate &date)
{
    return static_cast<double>(epoch.daysTo(date));
}

double fromDateTime(const QDateTime &dateTime)
{
    const QTime time = dateTime.time();
    return fromDate(dateTime.date()) + time.msecsSinceStartOfDay() / msecsPerDay;
}

QDate toDate(double serial)
{
    return epoch.addDays(static_cast<qint64>(std::floor(serial)));
}

QDateTime toDateTime(double serial)
{
    const double day = std::floor(serial);
    // Since floor rounds down, the fraction is never negative: -1.25 gives day -2 and 0.75, 18:00
    // on 28 December 1899. Rounding may reach a full day, which addMSecs carries into the next
    // date.
    const int msecs = static_cast<int>(std::lround((serial - day) * msecsPerDay));
    return QDateTime(toDate(day), QTime(0, 0)).addMSecs(msecs);
}

QDate toDate(const QVariant &value)
{
    if (value.isNull())
        return {};
    bool ok = false;
    const double serial = value.toDouble(&ok);
    return ok ? toDate(serial) : QDate();
}

} // namespace DateSerial

int MonthOfDate(double serial)
{
    return DateSerial::toDate(serial).month();
}

int YearOfDate(double serial)
{
    return DateSerial::toDate(serial).year();
}
