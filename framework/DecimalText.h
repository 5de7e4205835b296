#pragma once

#include <QString>

// A decimal number as the user typed it: an optional sign, digits, and a comma or a dot
// before the decimals. Rounding works on the typed digits, never through a binary
// double, so that what an edit shows after rounding is exactly what it saves.
class DecimalText
{
public:
    // The number rounded half away from zero to the given decimals, judged by the first
    // digit dropped ("90,005" → "90.01", "-2,675" → "-2.68", "0,1249" → "0.12"); the
    // result has a dot and at most the given decimals. Text that is no such number comes
    // back as it is.
    static QString rounded(const QString &text, int decimals);

    // Whether the text is a number of that form (blanks around it allowed).
    static bool isNumber(const QString &text);
};
