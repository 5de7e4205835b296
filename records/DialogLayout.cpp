/*
 * Sizes controls from their own font metrics and pairs each caption with the control it names, so
 * the widths follow the font in use.
 */
#include "DialogLayout.h"

#include <QGridLayout>
#include <QLabel>
#include <QWidget>

namespace DialogLayout {

int charsWide(const QWidget *control, int chars)
{
    return control->fontMetrics().averageCharWidth() * chars;
}

int dateWidth(const QWidget *picker)
{
    return picker->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000")) + picker->sizeHint().height() + 16;
}

QLabel *addLabel(QGridLayout *grid, int row, int column, const QString &caption, QWidget *buddy)
{
    // The label becomes a sibling of buddy, which must not be null here.
    auto *label = new QLabel(caption, buddy->parentWidget());
    label->setBuddy(buddy);
    grid->addWidget(label, row, column);
    return label;
}

} // namespace DialogLayout
