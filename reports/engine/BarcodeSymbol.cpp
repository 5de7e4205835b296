/*
 * Encodes text with zint into bars and captions held in the symbol's own units, then scales them
 * to whatever rectangle is painted. Encoding failures come back as error text in the result
 * instead of being thrown, and painting an invalid symbol draws nothing.
 */
#include "BarcodeSymbol.h"

#include <QFont>

#include <memory>
#include <zint.h>

BarcodeSymbol BarcodeSymbol::encode(const QString &type, const QString &data)
{
    BarcodeSymbol result;
    const QString kind = type.toLower();
    int symbology = 0;
    if (kind == QLatin1String("code128"))
        symbology = BARCODE_CODE128;
    else if (kind == QLatin1String("ean13"))
        symbology = BARCODE_EANX;
    else {
        result.error_ = QStringLiteral("неизвестный вид штрихкода \"%1\"").arg(type);
        return result;
    }
    // The deleter frees the zint symbol on every return below, so the result copies out all it
    // keeps.
    std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    symbol->symbology = symbology;
    symbol->input_mode = UNICODE_MODE;
    symbol->output_options |= BARCODE_QUIET_ZONES;
    const QByteArray bytes = data.toUtf8();
    const int status = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char *>(bytes.constData()), int(bytes.size()), 0);
    // Codes below ZINT_ERROR are warnings, and their symbol is still used.
    if (status >= ZINT_ERROR || !symbol->vector) {
        result.error_ = QString::fromUtf8(symbol->errtxt);
        return result;
    }
    result.width_ = symbol->vector->width;
    result.height_ = symbol->vector->height;
    for (auto *rect = symbol->vector->rectangles; rect; rect = rect->next)
        result.bars_.emplace_back(rect->x, rect->y, rect->width, rect->height);
    for (auto *string = symbol->vector->strings; string; string = string->next) {
        result.captions_.push_back({QString::fromUtf8(reinterpret_cast<const char *>(string->text), string->length),
                                    QPointF(string->x, string->y), string->fsize, string->halign});
    }
    return result;
}

void BarcodeSymbol::paint(QPainter &painter, const QRectF &target) const
{
    // Also keeps the divisions below from dividing by zero.
    if (!isValid() || width_ <= 0 || height_ <= 0)
        return;
    // Each axis has its own scale, so the symbol fills the target even when the proportions
    // differ.
    const double sx = target.width() / width_;
    const double sy = target.height() / height_;
    for (const QRectF &bar : bars_)
        painter.fillRect(QRectF(target.x() + bar.x() * sx, target.y() + bar.y() * sy, bar.width() * sx, bar.height() * sy),
                         Qt::black);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    for (const Caption &caption : captions_) {
        // Text follows the vertical scale: size 10 at a scale of 2 gives 18 pixels. QFont takes no
        // pixel size below 1.
        font.setPixelSize(qMax(1, qRound(caption.size * sy * 0.9)));
        painter.setFont(font);
        painter.setPen(Qt::black);
        const QPointF at(target.x() + caption.at.x() * sx, target.y() + caption.at.y() * sy);
        const double advance = painter.fontMetrics().horizontalAdvance(caption.text);
        // The caption's x is its left end for 1, its right end for 2 and its middle otherwise: at
        // x 100 with a text 30 wide, drawing starts at 100, 70 or 85.
        const double left = caption.halign == 1 ? at.x() : caption.halign == 2 ? at.x() - advance : at.x() - advance / 2;
        painter.drawText(QPointF(left, at.y()), caption.text);
    }
}
