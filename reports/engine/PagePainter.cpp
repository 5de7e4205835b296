/*
 * Draws the items of a prepared page in stored order, so later ones cover earlier ones. Item
 * rectangles are in millimetres; they are converted to TextMetrics units, and paint() scales the
 * painter so that those units come out at the device's resolution. paintItem() therefore needs a
 * painter that is already scaled this way. Text, pictures and barcodes share paintFrames() for
 * their borders, drawn last over the content.
 */
#include "PagePainter.h"

#include "BarcodeSymbol.h"
#include "TextMetrics.h"

#include <QHash>
#include <QImage>
#include <QPainter>

namespace {

QRectF scaled(const QRectF &mm)
{
    const double k = TextMetrics::unitsPerMm;
    return QRectF(mm.x() * k, mm.y() * k, mm.width() * k, mm.height() * k);
}

QPen linePen(const ReportObject &item)
{
    // The width is kept to at least one unit because Qt takes a pen of width 0 as cosmetic, one
    // pixel wide at any scale. Square caps carry the line ends half a width further, so that frame
    // sides meet in full corners.
    QPen pen(item.frameColor, qMax(1.0, item.frameWidth * TextMetrics::unitsPerMm));
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

} // namespace

void PagePainter::paint(QPainter &painter, const PreparedPage &page, double pixelsPerMm)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.scale(pixelsPerMm / TextMetrics::unitsPerMm, pixelsPerMm / TextMetrics::unitsPerMm);
    for (const ReportObject &item : page.items)
        paintItem(painter, item);
    painter.restore();
}

void PagePainter::paintItem(QPainter &painter, const ReportObject &item)
{
    const QRectF rect = scaled(item.rect);
    switch (item.kind) {
    case ObjectKind::Text:
        if (item.fillColor.isValid())
            painter.fillRect(rect, item.fillColor);
        paintText(painter, item);
        paintFrames(painter, item, rect);
        break;
    case ObjectKind::Line:
        painter.setPen(linePen(item));
        painter.drawLine(rect.topLeft(), rect.bottomRight());
        break;
    case ObjectKind::Rectangle:
        if (item.fillColor.isValid())
            painter.fillRect(rect, item.fillColor);
        painter.setPen(linePen(item));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect);
        break;
    case ObjectKind::Picture: {
        const QImage image = QImage::fromData(item.picture);
        if (!image.isNull()) {
            // The picture keeps its proportions and sits at the top left: a 200 by 100 image in a
            // 500 by 500 rectangle is drawn 500 by 250.
            const QSizeF size = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRectF(rect.topLeft(), size), image);
        }
        paintFrames(painter, item, rect);
        break;
    }
    case ObjectKind::Barcode:
        paintBarcode(painter, item, rect);
        break;
    }
}

void PagePainter::paintText(QPainter &painter, const ReportObject &item)
{
    if (item.text.isEmpty())
        return;
    painter.setFont(TextMetrics::font(item.font));
    painter.setPen(item.textColor);
    painter.drawText(scaled(TextMetrics::textArea(item.rect)), TextMetrics::flags(item.alignment, item.wordWrap),
                     item.text);
}

void PagePainter::paintFrames(QPainter &painter, const ReportObject &item, const QRectF &rect)
{
    if (!item.frames)
        return;
    painter.setPen(linePen(item));
    if (item.frames & FrameLeft)
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
    if (item.frames & FrameTop)
        painter.drawLine(rect.topLeft(), rect.topRight());
    if (item.frames & FrameRight)
        painter.drawLine(rect.topRight(), rect.bottomRight());
    if (item.frames & FrameBottom)
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
}

void PagePainter::paintBarcode(QPainter &painter, const ReportObject &item, const QRectF &rect)
{
    // A sheet of price tags repeats few codes per page but many pages: keep the last ones.
    static QHash<QString, BarcodeSymbol> cache;
    // The line break keeps type and text apart, so that "a" with "bc" and "ab" with "c" get
    // different keys.
    const QString key = item.barcodeType + QLatin1Char('\n') + item.text;
    auto found = cache.constFind(key);
    if (found == cache.constEnd()) {
        // Emptied before the insert, so found stays valid. Refused codes are kept too, with their
        // error, and are not encoded again while cached.
        if (cache.size() > 512)
            cache.clear();
        found = cache.insert(key, BarcodeSymbol::encode(item.barcodeType, item.text));
    }
    if (found->isValid()) {
        found->paint(painter, rect);
    } else if (!item.text.isEmpty()) {
        painter.setPen(Qt::red);
        painter.setFont(TextMetrics::font(ReportFont{QStringLiteral("DejaVu Sans"), 6, false, false, false}));
        painter.drawText(rect, Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("Штрихкод: ") + found->error());
    }
    paintFrames(painter, item, rect);
}
