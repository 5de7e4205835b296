#include "Kopecks.h"

#include <QLocale>
#include <QString>

#include <cmath>

namespace {

// Beyond this the double has no kopeck digits of its own left to round.
constexpr double exactLimit = 1e13;

} // namespace

// The shortest text that reads back as the same double holds the digits the amount was
// typed with; the rounding works on those digits, not on the binary fraction.
qint64 Kopecks::of(double roubles)
{
    if (!std::isfinite(roubles) || std::abs(roubles) >= exactLimit)
        return std::llround(roubles * 100.0);
    const QString digits = QString::number(std::abs(roubles), 'f', QLocale::FloatingPointShortest);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? digits : digits.left(point);
    const QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    qint64 kopecks = whole.toLongLong() * 100 + fraction.left(2).leftJustified(2, QLatin1Char('0')).toLongLong();
    if (fraction.size() > 2 && fraction.at(2) >= QLatin1Char('5'))
        ++kopecks;
    return roubles < 0 ? -kopecks : kopecks;
}

double Kopecks::roubles(qint64 kopecks)
{
    return double(kopecks) / 100.0;
}

// Beyond the exact limit there are no kopeck digits to round, and kopecks of such an
// amount could overflow.
double Kopecks::rounded(double roubles)
{
    if (!std::isfinite(roubles) || std::abs(roubles) >= exactLimit)
        return roubles;
    return Kopecks::roubles(of(roubles));
}
