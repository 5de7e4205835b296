#pragma once

#include <QBrush>
#include <QColor>
#include <QRect>
#include <QString>

class Field;
class QPainter;

// A title cell about to be painted, handed to the host's drawing hook. A background
// the host sets is laid under the title text; handled means the host painted it all.
struct TitleCellPaint
{
    QPainter *painter = nullptr;
    QRect rect;
    int column = -1;          // the model's column
    Field *field = nullptr;
    QString fieldName;
    QString title;            // as designed, "~" kept
    QBrush background;        // none: the style's own
    QColor textColor;         // invalid: the style's own
    bool handled = false;
};
