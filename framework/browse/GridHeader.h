#pragma once

#include "TitleCellPaint.h"

#include <QHeaderView>

#include <functional>

// The titles of a grid (horizontal) or its record indicator (vertical). Titles may run
// to several lines and a host may paint them; a width the user drags is reported once,
// when the mouse is let go, not at every pixel of the drag.
class GridHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit GridHeader(Qt::Orientation orientation, QWidget *parent = nullptr);

    void setTitleLines(int lines);
    int titleLines() const { return titleLines_; }

    // The hook that paints titles (the grid's, read at each paint); may be empty.
    void setDrawTitleCell(const std::function<void(TitleCellPaint &)> *hook) { drawTitleCell_ = hook; }

    QSize sizeHint() const override;
    // Repaints one section (a row's record indicator).
    void repaintSection(int logicalIndex) { updateSection(logicalIndex); }

signals:
    // The user finished dragging a column's width.
    void sectionResizedByUser(int logicalIndex);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void paintTitle(QPainter *painter, const QRect &rect, int logicalIndex) const;
    QString elidedTitle(const QString &title, int width) const;
    void paintIndicator(QPainter *painter, const QRect &rect, int logicalIndex) const;
    void noteResize(int logicalIndex);

    const std::function<void(TitleCellPaint &)> *drawTitleCell_ = nullptr;
    int titleLines_ = 1;
    bool mouseDown_ = false;
    int resizedSection_ = -1;
};
