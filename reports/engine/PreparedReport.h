#pragma once

#include "ReportTemplate.h"

#include <QSizeF>
#include <QString>

#include <vector>

// One page of a prepared report: the objects as they fall on the page, with their texts
// worked out and their rectangles in millimetres from the page's top left corner.
struct PreparedPage
{
    QSizeF size;
    std::vector<ReportObject> items;
};

// A report prepared from its template and data: what the preview shows, the printer
// prints and PDF export writes. It is saved to and loaded from a file of its own.
class PreparedReport
{
public:
    QString title;
    std::vector<PreparedPage> pages;

    int pageCount() const { return int(pages.size()); }
    // Pages whose texts contain the text, without regard to case (numbered from 0).
    std::vector<int> pagesContaining(const QString &text) const;

    // Throws ReportError naming the file.
    void save(const QString &fileName) const;
    static PreparedReport load(const QString &fileName);
};
