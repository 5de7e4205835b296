#pragma once

#include "PreparedReport.h"

#include <QWidget>

#include <vector>

// One page of a prepared report on the screen, at a size in pixels to a millimetre,
// with the finds of a text search marked.
class PageView : public QWidget
{
    Q_OBJECT

public:
    explicit PageView(QWidget *parent = nullptr);

    void setPage(const PreparedPage *page, double pixelsPerMm);
    // Items of the page to mark, and the one found last (marked stronger); -1 for none.
    void setMarks(std::vector<int> items, int current);
    double pixelsPerMm() const { return pixelsPerMm_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const PreparedPage *page_ = nullptr;
    double pixelsPerMm_ = 4;
    std::vector<int> marks_;
    int current_ = -1;
};
