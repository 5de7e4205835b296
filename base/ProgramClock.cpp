/*
 * Answers from one stored moment while that is valid, and from the system clock otherwise; reset()
 * works by storing an invalid moment.
 */
#include "ProgramClock.h"

namespace {

QDateTime &fixedMoment()
{
    static QDateTime moment;
    return moment;
}

} // namespace

QDateTime ProgramClock::now()
{
    return fixedMoment().isValid() ? fixedMoment() : QDateTime::currentDateTime();
}

QDate ProgramClock::today()
{
    return now().date();
}

void ProgramClock::setFixed(const QDateTime &moment)
{
    fixedMoment() = moment;
}

void ProgramClock::reset()
{
    fixedMoment() = QDateTime();
}
