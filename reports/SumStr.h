#pragma once

#include <QString>

// Money amounts in Russian words, as the printed acts carry them beside the figures:
// the whole roubles in words with a capital first letter, "руб. ", the kopecks in
// figures and " коп. ", e.g. 1234,5 gives "Одна тысяча двести тридцать четыре руб. 50 коп. ".
//
// Amounts from 0 to 999 999 999,99 are written. A negative amount, one of a milliard
// or more, and digits that are not a whole number give the empty text (the act then
// prints no words); a text that is no number at all throws std::runtime_error.

// The whole conversion of an amount given as text (either decimal separator).
QString SumToWords(const QString &amount);

// The amount text split at its first comma (else its first dot) into the rouble
// digits and the kopeck digits; no separator or nothing after it gives kopecks "00".
struct SplitAmount
{
    QString roubles;
    QString kopecks;
};
SplitAmount SplitSum(const QString &amount);

// A whole number (decimal digits without leading zeros, at most nine) in lower-case
// words ending in a space; "0" gives "Ноль ".
QString NumToWords(const QString &digits);
