/*
 * Paints column titles or record marks, depending on the orientation, and turns a stream of resize
 * signals into one report per mouse action. A title goes to the host's hook first and then, unless
 * the hook handled it, through the style in separate steps. For resizing, a press or double click
 * raises a flag, each resize under that flag notes its section, and the release reports the noted
 * section and clears it.
 */
#include "GridHeader.h"

#include "DataGridModel.h"
#include "SlotGuard.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionHeader>

GridHeader::GridHeader(Qt::Orientation orientation, QWidget *parent) : QHeaderView(orientation, parent)
{
    connect(this, &QHeaderView::sectionResized, this, [this](int logicalIndex) { noteResize(logicalIndex); });
}

void GridHeader::setTitleLines(int lines)
{
    // At least one line, so that a zero or negative count cannot collapse the header.
    titleLines_ = qMax(1, lines);
    updateGeometry();
    viewport()->update();
}

QSize GridHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    if (orientation() == Qt::Horizontal) {
        // Room for the designed number of lines whatever the titles hold.
        const int lines = titleLines_;
        // With a line spacing of 16, two lines give 2 * 16 + 8 = 40 pixels.
        size.setHeight(lines * fontMetrics().lineSpacing() + 8);
    } else {
        size.setWidth(14);
    }
    return size;
}

void GridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (orientation() == Qt::Horizontal)
        paintTitle(painter, rect, logicalIndex);
    else
        paintIndicator(painter, rect, logicalIndex);
}

// Titles are cut to their column: each line elided, nothing drawn over the neighbours.
void GridHeader::paintTitle(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    TitleCellPaint cell;
    cell.painter = painter;
    cell.rect = rect;
    cell.column = logicalIndex;
    if (const auto *gridModel = qobject_cast<const DataGridModel *>(model())) {
        cell.field = gridModel->fieldAt(logicalIndex);
        cell.fieldName = gridModel->fieldNameAt(logicalIndex);
        cell.title = gridModel->titleAt(logicalIndex);
    }
    // The hook may paint the title itself and set handled, or only leave colours in the cell for
    // the drawing below.
    if (drawTitleCell_ && *drawTitleCell_) {
        painter->save();
        (*drawTitleCell_)(cell);
        painter->restore();
        if (cell.handled)
            return;
    }

    QStyleOptionHeader option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logicalIndex);
    option.rect = rect;
    // The header margin is taken off both sides: a section 100 wide with a margin of 4 leaves 92
    // for each line.
    option.text = elidedTitle(option.text, rect.width() - 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, &option, this));
    if (cell.textColor.isValid())
        option.palette.setColor(QPalette::ButtonText, cell.textColor);
    painter->save();
    painter->setClipRect(rect);
    // Section and label are drawn apart so that the host's background can lie between them, over
    // the style's section but under the text. The fill stops one pixel short at the right and
    // bottom, which keeps the section's edge visible there.
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
    if (cell.background.style() != Qt::NoBrush)
        painter->fillRect(rect.adjusted(0, 0, -1, -1), cell.background);
    style()->drawControl(QStyle::CE_HeaderLabel, &option, painter, this);
    painter->restore();
}

// Lines are elided one by one, so a long first line does not swallow the second. In a column
// narrower than its margins the width is negative and counts as 0.
QString GridHeader::elidedTitle(const QString &title, int width) const
{
    QStringList lines = title.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = fontMetrics().elidedText(line, Qt::ElideRight, qMax(0, width));
    return lines.join(QLatin1Char('\n'));
}

// The record indicator: a triangle on the current row, a bar while it is edited, a
// star while a new record is inserted.
void GridHeader::paintIndicator(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = logicalIndex;
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
    const int indicator = model() ? model()->headerData(logicalIndex, Qt::Vertical, DataGridModel::IndicatorRole).toInt()
                                  : DataGridModel::NoIndicator;
    if (indicator == DataGridModel::NoIndicator)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor ink = palette().color(QPalette::ButtonText);
    const QPointF centre = QRectF(rect).center();
    if (indicator == DataGridModel::CurrentIndicator) {
        QPainterPath arrow;
        arrow.moveTo(centre.x() - 2.5, centre.y() - 4.5);
        arrow.lineTo(centre.x() + 3, centre.y());
        arrow.lineTo(centre.x() - 2.5, centre.y() + 4.5);
        arrow.closeSubpath();
        painter->fillPath(arrow, ink);
    } else {
        // An indicator that is neither the current row nor an insertion gets the bar.
        painter->setPen(QPen(ink, 1.5));
        painter->setFont(font());
        painter->drawText(rect, Qt::AlignCenter, indicator == DataGridModel::InsertIndicator ? QStringLiteral("*")
                                                                                            : QStringLiteral("I"));
    }
    painter->restore();
}

void GridHeader::mousePressEvent(QMouseEvent *event)
{
    // Set before the base class sees the press, so that a resize during its handling is already
    // counted as the user's.
    mouseDown_ = true;
    resizedSection_ = -1;
    QHeaderView::mousePressEvent(event);
}

void GridHeader::mouseReleaseEvent(QMouseEvent *event)
try {
    // The base class goes first, so a resize it still makes is noted while the flag is up. The
    // exchange clears the section before the signal goes out, and a click that resized nothing
    // leaves -1 and reports nothing.
    QHeaderView::mouseReleaseEvent(event);
    mouseDown_ = false;
    const int section = std::exchange(resizedSection_, -1);
    if (section >= 0)
        emit sectionResizedByUser(section);
} catch (...) {
    eventFailed(event);
}

// A double click on a border fits the column to its contents: a resize by the user too.
void GridHeader::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends this event in place of the second press, so the flag has to be raised here as well;
    // the release that follows reports the resize.
    mouseDown_ = true;
    QHeaderView::mouseDoubleClickEvent(event);
}

// Resizes made by code while no button is down are ignored. If several sections change during one
// drag, the last one is kept.
void GridHeader::noteResize(int logicalIndex)
{
    if (mouseDown_)
        resizedSection_ = logicalIndex;
}
