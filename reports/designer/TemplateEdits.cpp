/*
 * These operations change the model they are given and keep no state, so undo and signals are left
 * to the caller. An object is addressed by its band and its index there, and the index is also its
 * stacking place, later ones lying on top. Adding or restacking therefore returns fresh refs,
 * since the old ones may name other objects. Access through object() is bounds-checked and throws
 * std::out_of_range for a ref that no longer fits.
 */
#include "TemplateEdits.h"

#include <algorithm>

namespace {

// The refs from the last to the first, so that removing one leaves the others' indexes.
ObjectRefs descending(ObjectRefs refs)
{
    // The swapped comparison sorts downwards. With objects 1 and 3 to remove, taking 3 first
    // leaves 1 in place, while taking 1 first would move 3 to 2.
    std::sort(refs.begin(), refs.end(), [](const ObjectRef &a, const ObjectRef &b) { return b < a; });
    return refs;
}

// The coordinate to line up: an x for the alignments horizontal() accepts, a y for the others.
double edge(const QRectF &rect, TemplateEdits::Alignment alignment)
{
    using A = TemplateEdits::Alignment;
    switch (alignment) {
    case A::Left: return rect.left();
    case A::HorizontalCentre: return rect.center().x();
    case A::Right: return rect.right();
    case A::Top: return rect.top();
    case A::VerticalCentre: return rect.center().y();
    case A::Bottom: return rect.bottom();
    }
    return 0;
}

bool horizontal(TemplateEdits::Alignment alignment)
{
    using A = TemplateEdits::Alignment;
    return alignment == A::Left || alignment == A::HorizontalCentre || alignment == A::Right;
}

// Moves the objects of refs within their bands to the front (true) or the back, keeping
// their order among themselves.
ObjectRefs restack(ReportTemplate &report, const ObjectRefs &refs, bool front)
{
    ObjectRefs placed;
    for (int band = 0; band < int(report.bands.size()); ++band) {
        std::vector<ReportObject> &objects = report.bands[size_t(band)].objects;
        std::vector<ReportObject> moved, kept;
        // Walking the band rather than refs keeps the objects' mutual order, whatever order they
        // were selected in.
        for (int i = 0; i < int(objects.size()); ++i)
            (refs.contains(ObjectRef{band, i}) ? moved : kept).push_back(objects[size_t(i)]);
        if (moved.empty())
            continue;
        // Where the moved block starts. With objects 1 and 3 of five brought to the front, three
        // are kept and the moved ones stand at 3 and 4; sent to the back, they stand at 0 and 1.
        const int first = front ? int(kept.size()) : 0;
        objects = front ? kept : moved;
        objects.insert(objects.end(), front ? moved.begin() : kept.begin(), front ? moved.end() : kept.end());
        for (int i = 0; i < int(moved.size()); ++i)
            placed.append(ObjectRef{band, first + i});
    }
    return placed;
}

} // namespace

ReportObject &TemplateEdits::object(ReportTemplate &report, const ObjectRef &ref)
{
    return report.bands.at(size_t(ref.band)).objects.at(size_t(ref.index));
}

bool TemplateEdits::isValid(const ReportTemplate &report, const ObjectRef &ref)
{
    // The band is checked first because the last condition indexes bands with it unchecked.
    return ref.band >= 0 && ref.band < int(report.bands.size()) && ref.index >= 0
           && ref.index < int(report.bands[size_t(ref.band)].objects.size());
}

ObjectRef TemplateEdits::insertObject(ReportTemplate &report, int band, const ReportObject &object)
{
    std::vector<ReportObject> &objects = report.bands.at(size_t(band)).objects;
    objects.push_back(object);
    return ObjectRef{band, int(objects.size()) - 1};
}

void TemplateEdits::moveObjects(ReportTemplate &report, const ObjectRefs &refs, QPointF delta)
{
    // The whole group's delta is limited before anything moves, so the distances between objects
    // survive. With left edges at 3 and 10 and a delta of -5, the delta becomes -3 and they land
    // at 0 and 7.
    for (const ObjectRef &ref : refs) {
        const QRectF &rect = object(report, ref).rect;
        delta.setX(std::max(delta.x(), -rect.left()));
        delta.setY(std::max(delta.y(), -rect.top()));
    }
    for (const ObjectRef &ref : refs)
        object(report, ref).rect.translate(delta);
}

void TemplateEdits::setObjectRect(ReportTemplate &report, const ObjectRef &ref, const QRectF &rect)
{
    // A rectangle dragged past its opposite corner has a negative size, so it is turned the right
    // way round before its left and top are read.
    QRectF placed = rect.normalized();
    // moveTo keeps the size: a left of -4 with a width of 10 becomes 0, still 10 wide.
    placed.moveTo(std::max(0.0, placed.left()), std::max(0.0, placed.top()));
    object(report, ref).rect = placed;
}

void TemplateEdits::align(ReportTemplate &report, const ObjectRefs &refs, Alignment alignment)
{
    if (refs.size() < 2)
        return;
    // The first ref in selection order is the reference and its own shift comes out as 0, so it
    // stays put. For right edges at 50 and 42, the second object moves by 8.
    const double target = edge(object(report, refs.first()).rect, alignment);
    for (const ObjectRef &ref : refs) {
        QRectF &rect = object(report, ref).rect;
        const double shift = target - edge(rect, alignment);
        rect.translate(horizontal(alignment) ? QPointF(shift, 0) : QPointF(0, shift));
    }
}

void TemplateEdits::distribute(ReportTemplate &report, const ObjectRefs &refs, Qt::Orientation orientation)
{
    // The outer two stay where they are, so fewer than three leave nothing to space.
    if (refs.size() < 3)
        return;
    const bool across = orientation == Qt::Horizontal;
    auto start = [across](const QRectF &r) { return across ? r.left() : r.top(); };
    auto length = [across](const QRectF &r) { return across ? r.width() : r.height(); };
    ObjectRefs ordered = refs;
    // Sorted by position, since the selection order says nothing about which objects are
    // outermost.
    std::sort(ordered.begin(), ordered.end(), [&](const ObjectRef &a, const ObjectRef &b) {
        return start(object(report, a).rect) < start(object(report, b).rect);
    });
    const QRectF first = object(report, ordered.first()).rect;
    const QRectF last = object(report, ordered.last()).rect;
    double occupied = 0;
    for (const ObjectRef &ref : ordered)
        occupied += length(object(report, ref).rect);
    // Free space shared between the gaps. Three objects 10 long at 0, 12 and 50 span 60 and occupy
    // 30, so each gap is 15 and they start at 0, 25 and 50. Objects too long for the span give a
    // negative gap and overlap evenly.
    const double gap = (start(last) + length(last) - start(first) - occupied) / double(ordered.size() - 1);
    double at = start(first);
    for (const ObjectRef &ref : ordered) {
        QRectF &rect = object(report, ref).rect;
        if (across)
            rect.moveLeft(at);
        else
            rect.moveTop(at);
        at += length(rect) + gap;
    }
}

ObjectRefs TemplateEdits::bringToFront(ReportTemplate &report, const ObjectRefs &refs)
{
    return restack(report, refs, true);
}

ObjectRefs TemplateEdits::sendToBack(ReportTemplate &report, const ObjectRefs &refs)
{
    return restack(report, refs, false);
}

void TemplateEdits::removeObjects(ReportTemplate &report, const ObjectRefs &refs)
{
    for (const ObjectRef &ref : descending(refs)) {
        std::vector<ReportObject> &objects = report.bands.at(size_t(ref.band)).objects;
        objects.erase(objects.begin() + ref.index);
    }
}

std::vector<ReportObject> TemplateEdits::copies(const ReportTemplate &report, const ObjectRefs &refs)
{
    ObjectRefs ordered = refs;
    // Model order, not selection order, so that pasting keeps the stacking.
    std::sort(ordered.begin(), ordered.end());
    std::vector<ReportObject> objects;
    for (const ObjectRef &ref : ordered)
        objects.push_back(report.bands.at(size_t(ref.band)).objects.at(size_t(ref.index)));
    return objects;
}

ObjectRefs TemplateEdits::pasteObjects(ReportTemplate &report, int band, const std::vector<ReportObject> &objects,
                                       QPointF offset)
{
    ObjectRefs pasted;
    // Taken by value, so the shift does not touch the caller's objects.
    for (ReportObject object : objects) {
        object.rect.translate(offset);
        pasted.append(insertObject(report, band, object));
    }
    return pasted;
}

void TemplateEdits::addBand(ReportTemplate &report, int index, const ReportBand &band)
{
    // An index equal to the number of bands is allowed and appends.
    index = std::clamp(index, 0, int(report.bands.size()));
    report.bands.insert(report.bands.begin() + index, band);
}

void TemplateEdits::removeBand(ReportTemplate &report, int index)
{
    report.bands.erase(report.bands.begin() + index);
}

void TemplateEdits::moveBand(ReportTemplate &report, int from, int to)
{
    // The target is the band's final index, counted after its removal: moving A from 0 to 2 in A B
    // C D gives B C A D. That makes the last valid target one less than the count.
    to = std::clamp(to, 0, int(report.bands.size()) - 1);
    if (from == to)
        return;
    ReportBand band = report.bands.at(size_t(from));
    report.bands.erase(report.bands.begin() + from);
    report.bands.insert(report.bands.begin() + to, band);
}

void TemplateEdits::setBandHeight(ReportTemplate &report, int band, double height)
{
    // Lower heights, negative ones included, are raised to the minimum.
    report.bands.at(size_t(band)).height = std::max(minimumBandHeight, height);
}
