#pragma once

#include <QtGlobal>

// Money kept to whole kopecks. An amount is rounded on its decimal digits, as the user
// typed or sees them, half a kopeck away from zero: 1,005 gives 1,01 though the double
// nearest to 1,005 lies a little below it. Amounts compared as kopecks are equal when
// they show the same.
class Kopecks
{
public:
    // Whole kopecks of an amount in roubles.
    static qint64 of(double roubles);
    // The amount in roubles of whole kopecks: the same double as its two-decimal text.
    static double roubles(qint64 kopecks);
    // The amount rounded to whole kopecks.
    static double rounded(double roubles);
};
