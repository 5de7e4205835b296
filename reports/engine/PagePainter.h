#pragma once

#include "PreparedReport.h"

class QPainter;

// The one routine that draws a prepared page, for the preview, the printer and PDF
// alike: the painter's origin is the page's top left corner and the device has
// pixelsPerMm pixels to a millimetre.
class PagePainter
{
public:
    static void paint(QPainter &painter, const PreparedPage &page, double pixelsPerMm);
    static void paintItem(QPainter &painter, const ReportObject &item);

private:
    static void paintText(QPainter &painter, const ReportObject &item);
    static void paintFrames(QPainter &painter, const ReportObject &item, const QRectF &rect);
    static void paintBarcode(QPainter &painter, const ReportObject &item, const QRectF &rect);
};
