#pragma once

#include "ObjectRef.h"
#include "ReportTemplate.h"

#include <QPointF>

#include <vector>

// The designer's edits as plain operations on a template model. Lengths are in
// millimetres; the operations that change which objects exist or their order give
// back where the touched objects stand afterwards.
class TemplateEdits
{
public:
    enum class Alignment { Left, HorizontalCentre, Right, Top, VerticalCentre, Bottom };

    static ReportObject &object(ReportTemplate &report, const ObjectRef &ref);
    static bool isValid(const ReportTemplate &report, const ObjectRef &ref);

    // Appended on top of the band's objects.
    static ObjectRef insertObject(ReportTemplate &report, int band, const ReportObject &object);
    // Moves the objects together; they stop at their bands' top and left edges.
    static void moveObjects(ReportTemplate &report, const ObjectRefs &refs, QPointF delta);
    static void setObjectRect(ReportTemplate &report, const ObjectRef &ref, const QRectF &rect);
    // Lines up the objects with the first of them.
    static void align(ReportTemplate &report, const ObjectRefs &refs, Alignment alignment);
    // Spaces three or more objects evenly between the outermost two.
    static void distribute(ReportTemplate &report, const ObjectRefs &refs, Qt::Orientation orientation);
    static ObjectRefs bringToFront(ReportTemplate &report, const ObjectRefs &refs);
    static ObjectRefs sendToBack(ReportTemplate &report, const ObjectRefs &refs);
    static void removeObjects(ReportTemplate &report, const ObjectRefs &refs);
    static std::vector<ReportObject> copies(const ReportTemplate &report, const ObjectRefs &refs);
    static ObjectRefs pasteObjects(ReportTemplate &report, int band, const std::vector<ReportObject> &objects,
                                   QPointF offset);

    static void addBand(ReportTemplate &report, int index, const ReportBand &band);
    static void removeBand(ReportTemplate &report, int index);
    static void moveBand(ReportTemplate &report, int from, int to);
    static void setBandHeight(ReportTemplate &report, int band, double height);

    static constexpr double minimumBandHeight = 1;
};
