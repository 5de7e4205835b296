#pragma once

#include <QColor>
#include <QVariant>

// The colours of the stock rule of the main window's lists: a card by the least and
// the greatest current quantity of its goods, an article by its own current quantity.
// An invalid colour leaves the grid's own.
class StockColours
{
public:
    static const QColor clRed;
    static const QColor clGray;

    // Red when something is oversold (Min < 0); grey when nothing is left (Min and Max
    // both 0, a card without goods included).
    static QColor forCard(const QVariant &min, const QVariant &max);
    // Red below zero, grey at zero.
    static QColor forArticle(const QVariant &kolTek);

    // A quantity read as a whole number, to the nearest; empty reads as 0.
    static qint64 wholeNumber(const QVariant &value);
};
