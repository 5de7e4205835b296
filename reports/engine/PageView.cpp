/*
 * Shows one page as white paper with a shadow on a grey ground, the search marks between the paper
 * and the page's own drawing. setPage() sizes the widget, and both setters ask for a repaint. The
 * page is held by pointer, not owned, and has to outlive its display.
 */
#include "PageView.h"

#include "PagePainter.h"

#include <QPainter>

namespace {

constexpr int border = 12;

} // namespace

PageView::PageView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PageView"));
}

void PageView::setPage(const PreparedPage *page, double pixelsPerMm)
{
    page_ = page;
    pixelsPerMm_ = pixelsPerMm;
    const QSizeF size = page ? page->size * pixelsPerMm : QSizeF(0, 0);
    // The border is on both sides: 210 mm at 4 pixels to a millimetre gives 840 + 24 = 864 pixels.
    setFixedSize(qRound(size.width()) + 2 * border, qRound(size.height()) + 2 * border);
    update();
}

void PageView::setMarks(std::vector<int> items, int current)
{
    marks_ = std::move(items);
    current_ = current;
    update();
}

void PageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x80, 0x80, 0x80));
    if (!page_)
        return;
    const QRectF paper(border, border, page_->size.width() * pixelsPerMm_, page_->size.height() * pixelsPerMm_);
    painter.fillRect(paper.translated(3, 3), QColor(0x50, 0x50, 0x50));
    painter.fillRect(paper, Qt::white);
    painter.translate(border, border);
    for (int index : marks_) {
        const QRectF mm = page_->items[size_t(index)].rect;
        const QRectF at(mm.x() * pixelsPerMm_, mm.y() * pixelsPerMm_, mm.width() * pixelsPerMm_,
                        mm.height() * pixelsPerMm_);
        painter.fillRect(at, index == current_ ? QColor(255, 150, 0, 160) : QColor(255, 255, 0, 140));
    }
    PagePainter::paint(painter, *page_, pixelsPerMm_);
}
