#pragma once

#include "DataCellPaint.h"

#include <QStyledItemDelegate>

#include <functional>

// Paints the cells of a grid: check boxes centred in their column, and every data cell
// through the host's drawing hook first, when there is one.
class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit GridDelegate(QObject *parent = nullptr);

    // The hook that paints data cells (the grid's, read at each paint); may be empty.
    void setDrawDataCell(const std::function<void(DataCellPaint &)> *hook) { drawDataCell_ = hook; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    DataCellPaint describe(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void paintCheckBox(QPainter *painter, QStyleOptionViewItem option, const QModelIndex &index) const;
    void paintText(QPainter *painter, QStyleOptionViewItem option) const;

    const std::function<void(DataCellPaint &)> *drawDataCell_ = nullptr;
};
