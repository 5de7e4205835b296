/*
 * Draws each cell in stages: the style option is filled from the model, the host's hook sees the
 * cell next and may finish it or only change its colours, and the rest goes to the check box or
 * the text painter. These two painters work on their own copy of the option, so what they clear
 * stays within one cell. The hook is held by pointer, so the pointer and the function behind it
 * are both tested at each paint.
 */
#include "GridDelegate.h"

#include "DataGridModel.h"

#include <QApplication>
#include <QPainter>

GridDelegate::GridDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem cellOption = option;
    initStyleOption(&cellOption, index);
    if (drawDataCell_ && *drawDataCell_) {
        DataCellPaint cell = describe(painter, cellOption, index);
        // Kept for comparison after the hook has run, to tell a background it changed from the
        // default one.
        const QBrush prepared = cell.background;
        // A pen, font or clip the hook sets must not leak into the drawing below or into the next
        // cells.
        painter->save();
        (*drawDataCell_)(cell);
        painter->restore();
        if (cell.handled)
            return;
        const QPalette::ColorRole textRole = cell.selected ? QPalette::HighlightedText : QPalette::Text;
        // Without a colour group the colour is set for all groups, so it holds for an active,
        // inactive or disabled cell.
        cellOption.palette.setColor(textRole, cell.textColor);
        // An untouched background is not written back, so a brush the option got from the model
        // stays in force. A selected cell is filled from Highlight, another one from
        // backgroundBrush.
        if (cell.background != prepared) {
            if (cell.selected)
                cellOption.palette.setBrush(QPalette::Highlight, cell.background);
            else
                cellOption.backgroundBrush = cell.background;
        }
    }
    const auto *model = qobject_cast<const DataGridModel *>(index.model());
    if (model && model->isCheckBoxColumn(index.column()))
        return paintCheckBox(painter, cellOption, index);
    paintText(painter, cellOption);
}

// A whole row is current, not a cell: no focus frame. Text that fits on its line is
// written straight away; only longer text goes through the style's wrapping, which
// costs a text layout per cell.
void GridDelegate::paintText(QPainter *painter, QStyleOptionViewItem option) const
{
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    option.state &= ~QStyle::State_HasFocus;
    // One pixel more than the focus frame margin on each side: with a metric of 2 the margin is 3,
    // and a cell 100 wide leaves 94 for text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
    if (option.fontMetrics.horizontalAdvance(option.text) > textRect.width())
        return style->drawControl(QStyle::CE_ItemViewItem, &option, painter, widget);

    const QString text = option.text;
    option.text.clear();
    // Drawn before the test for empty text, so that an empty cell still gets its background and
    // selection.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, widget);
    if (text.isEmpty())
        return;
    const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                     : option.state & QStyle::State_Active     ? QPalette::Active
                                                                                : QPalette::Inactive;
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->setFont(option.font);
    painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(textRect, int(option.displayAlignment) | Qt::TextSingleLine, text);
    painter->restore();
}

// The colours are those the cell would have without a hook. Under a model of another class the
// field, its name, the alignment and the edit text keep their defaults.
DataCellPaint GridDelegate::describe(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    const auto *model = qobject_cast<const DataGridModel *>(index.model());
    DataCellPaint cell;
    cell.painter = painter;
    cell.rect = option.rect;
    cell.row = index.row();
    cell.column = index.column();
    cell.selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    cell.background = cell.selected ? option.palette.brush(group, QPalette::Highlight)
                                    : option.palette.brush(group, QPalette::Base);
    cell.textColor = option.palette.color(group, cell.selected ? QPalette::HighlightedText : QPalette::Text);
    if (model) {
        cell.field = model->fieldAt(index.column());
        cell.fieldName = model->fieldNameAt(index.column());
        cell.rightAligned = model->isRightAligned(index.column());
        cell.editText = model->editTextAt(index.row(), index.column());
    }
    return cell;
}

void GridDelegate::paintCheckBox(QPainter *painter, QStyleOptionViewItem option, const QModelIndex &index) const
{
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    const Qt::CheckState state = index.data(Qt::CheckStateRole).value<Qt::CheckState>();
    option.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    option.text.clear();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, widget);
    QStyleOptionViewItem box = option;
    const QSize indicator(style->pixelMetric(QStyle::PM_IndicatorWidth, &option, widget),
                          style->pixelMetric(QStyle::PM_IndicatorHeight, &option, widget));
    // The box shrinks to a cell smaller than itself: a 16 by 16 indicator in a cell 10 wide and 20
    // high becomes 10 by 16.
    box.rect = QRect(QPoint(), indicator.boundedTo(option.rect.size()));
    box.rect.moveCenter(option.rect.center());
    box.state = box.state & ~QStyle::State_HasFocus;
    // A partly checked value is drawn as off too.
    box.state |= state == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
}
