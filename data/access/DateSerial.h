#pragma once

#include <QDate>
#include <QDateTime>
#include <QVariant>

// Dates as the database keeps them: day numbers counted from 30 December 1899,
// the time of day as the fraction.
namespace DateSerial {

double fromDate(const QDate &date);
double fromDateTime(const QDateTime &dateTime);
QDate toDate(double serial);
QDateTime toDateTime(double serial);
// A null, empty or non-numeric value gives an invalid date.
QDate toDate(const QVariant &value);

} // namespace DateSerial

// The month (1 to 12) and the year of a date given as a day number.
int MonthOfDate(double serial);
int YearOfDate(double serial);
