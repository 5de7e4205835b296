#pragma once

#include "ReportTemplate.h"

#include <QFont>
#include <QRectF>

// Text sizes shared by the layout, which measures, and the paint routine, which draws:
// both work in hundredths of a millimetre, so a text breaks into the same lines on the
// screen, on paper and in a PDF.
class TextMetrics
{
public:
    static constexpr double unitsPerMm = 100;
    // Space between a text and the edges of its object.
    static constexpr double insetX = 0.6;
    static constexpr double insetY = 0.3;

    // The font sized in hundredths of a millimetre.
    static QFont font(const ReportFont &font);
    static int flags(int alignment, bool wordWrap);
    // The area of an object's rectangle (in mm) that its text fills.
    static QRectF textArea(const QRectF &rect);
    // The height in mm that the text needs in an object of the given width.
    static double textHeight(const ReportFont &font, double width, const QString &text, bool wordWrap);
};
