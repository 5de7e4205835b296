#pragma once

#include <QBrush>
#include <QColor>
#include <QRect>
#include <QString>

class Field;
class QPainter;

// A data cell about to be painted, handed to the host's drawing hook. The host may
// change the text colour or the background and let the grid paint, or paint the cell
// itself and set handled.
struct DataCellPaint
{
    QPainter *painter = nullptr;
    QRect rect;
    int row = -1;             // the dataset's row
    int column = -1;          // the model's column
    Field *field = nullptr;   // null when the column's field is missing
    QString fieldName;
    bool selected = false;
    bool rightAligned = false;
    QBrush background;        // what the grid prepared: the grid colour or the highlight
    QColor textColor;
    QString editText;         // the field's text for editing (money without sign)
    bool handled = false;

    // Fills the cell with its prepared background and writes its edit text in color,
    // 2 pixels in from the left (or the right, for a right-aligned field) and from the
    // top; marks the cell handled.
    void writeEditText(const QColor &color);
};
