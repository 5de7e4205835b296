/*
 * Turns a report font and text into sizes for layout and drawing. textHeight measures with the
 * QFont that font builds, so drawing with that same font matches the measurement.
 */
#include "TextMetrics.h"

#include <QFontMetricsF>
#include <QHash>

QFont TextMetrics::font(const ReportFont &font)
{
    QFont result(font.family);
    // Points to pixels of a hundredth of a millimetre: 10 pt gives 10 * 25.4 / 72 * 100 = 353.
    result.setPixelSize(qMax(1, qRound(font.size * 25.4 / 72 * unitsPerMm)));
    result.setBold(font.bold);
    result.setItalic(font.italic);
    result.setUnderline(font.underline);
    result.setHintingPreference(QFont::PreferNoHinting);
    return result;
}

int TextMetrics::flags(int alignment, bool wordWrap)
{
    return alignment | (wordWrap ? Qt::TextWordWrap : 0);
}

QRectF TextMetrics::textArea(const QRectF &rect)
{
    return rect.adjusted(insetX, insetY, -insetX, -insetY);
}

double TextMetrics::textHeight(const ReportFont &font, double width, const QString &text, bool wordWrap)
{
    const QFontMetricsF metrics(TextMetrics::font(font));
    const double innerWidth = qMax(1.0, (width - 2 * insetX) * unitsPerMm);
    // The height of 1e9 leaves the text unbounded downwards; an empty text is measured as a space
    // and so still takes one line.
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, innerWidth, 1e9), flags(Qt::AlignLeft | Qt::AlignTop, wordWrap),
                                               text.isEmpty() ? QStringLiteral(" ") : text);
    return bounds.height() / unitsPerMm + 2 * insetY;
}
