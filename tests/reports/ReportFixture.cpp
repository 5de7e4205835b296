/*
 * Builds small report templates in memory and reads prepared pages back as plain texts, so that a
 * test can compare them with a list. Objects go into bands and bands into a template; after
 * preparation, textsOf and itemWithText look at the result. The functions share no state.
 */
#include "ReportFixture.h"

#include <algorithm>

namespace ReportFixture {

// Height comes before x and width, so a caller may give only the vertical place, as textBand does.
ReportObject text(const QString &content, double y, double height, double x, double width)
{
    ReportObject object;
    object.kind = ObjectKind::Text;
    object.text = content;
    object.rect = QRectF(x, y, width, height);
    return object;
}

ReportBand band(BandKind kind, double height, const QString &source, std::vector<ReportObject> objects)
{
    ReportBand result;
    result.kind = kind;
    result.height = height;
    result.dataSource = source;
    result.objects = std::move(objects);
    return result;
}

ReportBand textBand(BandKind kind, double height, const QString &content, const QString &source)
{
    return band(kind, height, source, {text(content, 0, height)});
}

// Margins of 10 leave 80 by 80 of the page: two bands of height 30 fit, a third would need 90.
ReportTemplate smallPage()
{
    ReportTemplate report;
    report.page.size = QSizeF(100, 100);
    report.page.margins = QMarginsF(10, 10, 10, 10);
    return report;
}

QStringList textsOf(const PreparedPage &page)
{
    std::vector<const ReportObject *> items;
    for (const ReportObject &item : page.items) {
        if (item.kind == ObjectKind::Text)
            items.push_back(&item);
    }
    // Reading order, top to bottom and then left to right; objects at the same point keep their
    // order on the page.
    std::stable_sort(items.begin(), items.end(), [](const ReportObject *a, const ReportObject *b) {
        return a->rect.y() != b->rect.y() ? a->rect.y() < b->rect.y() : a->rect.x() < b->rect.x();
    });
    QStringList texts;
    for (const ReportObject *item : items)
        texts << item->text;
    return texts;
}

// A page without text still adds an empty list, so the length equals the number of pages.
QList<QStringList> textsOf(const PreparedReport &report)
{
    QList<QStringList> pages;
    for (const PreparedPage &page : report.pages)
        pages << textsOf(page);
    return pages;
}

// The whole text must match, and objects of every kind are searched. The pointer leads into
// page.items, so it is good only while the page lives unchanged; null means no match.
const ReportObject *itemWithText(const PreparedPage &page, const QString &content)
{
    for (const ReportObject &item : page.items) {
        if (item.text == content)
            return &item;
    }
    return nullptr;
}

} // namespace ReportFixture
