#pragma once

#include <QString>

class QGridLayout;
class QLabel;
class QWidget;

// Small helpers that the record dialogs share to lay out their controls.
namespace DialogLayout {

// The width of so many average characters in the control's font.
int charsWide(const QWidget *control, int chars);

// A whole date in the widest digits, and the drop-down button beside it.
int dateWidth(const QWidget *picker);

// A label for buddy in the grid cell (row, column); the label finds its control, so a
// caption ending in "*" makes the control required.
QLabel *addLabel(QGridLayout *grid, int row, int column, const QString &caption, QWidget *buddy);

} // namespace DialogLayout
