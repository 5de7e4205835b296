/*
 * Paints a cell's prepared background and edit text for a host that takes over the painting from
 * the grid.
 */
#include "DataCellPaint.h"

#include <QFontMetrics>
#include <QPainter>

void DataCellPaint::writeEditText(const QColor &color)
{
    painter->save();
    painter->fillRect(rect, background);
    painter->setPen(color);
    const QFontMetrics metrics = painter->fontMetrics();
    const int width = metrics.horizontalAdvance(editText);
    const int x = rightAligned ? rect.right() - width - 2 : rect.left() + 2;
    const QRect textRect(x, rect.top() + 2, width + 1, rect.height() - 2);
    // Text wider than the cell is cut at its edge; right-aligned text then loses its beginning.
    painter->setClipRect(rect);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, editText);
    painter->restore();
    handled = true;
}
