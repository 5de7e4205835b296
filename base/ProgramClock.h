#pragma once

#include <QDate>
#include <QDateTime>

// The program's one clock. Everything that needs today's date or the time asks it,
// so that a test can fix the moment (31 December, a minute before midnight) and get
// the same answer however long it runs.
class ProgramClock
{
public:
    static QDateTime now();
    static QDate today();

    // From now on the clock shows this moment, until reset().
    static void setFixed(const QDateTime &moment);
    static void reset();
};
