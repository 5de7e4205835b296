/*
 * Picks the colour of a card or article from its stock, after wholeNumber has rounded the
 * quantities.
 */
#include "StockColours.h"

#include <cmath>

const QColor StockColours::clRed(255, 0, 0);
const QColor StockColours::clGray(128, 128, 128);

QColor StockColours::forCard(const QVariant &min, const QVariant &max)
{
    const qint64 least = wholeNumber(min);
    if (least < 0)
        return clRed;
    if (least == 0 && wholeNumber(max) == 0)
        return clGray;
    return QColor();
}

QColor StockColours::forArticle(const QVariant &kolTek)
{
    const qint64 quantity = wholeNumber(kolTek);
    if (quantity < 0)
        return clRed;
    if (quantity == 0)
        return clGray;
    return QColor();
}

qint64 StockColours::wholeNumber(const QVariant &value)
{
    if (value.isNull())
        return 0;
    bool ok = false;
    const double number = value.toDouble(&ok);
    // Halves round away from zero: -0.4 becomes 0, while -0.5 becomes -1 and shows red. Text that
    // is no number reads as 0.
    return ok ? qint64(std::llround(number)) : 0;
}
