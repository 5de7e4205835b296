#pragma once

#include <QPainter>
#include <QRectF>
#include <QString>

#include <vector>

// A barcode drawn from libzint: the bars and the readable digits of a code, in zint's
// own units, scaled into any rectangle. Types: "code128" and "ean13" (12 digits, or 13
// with a right check digit). A code zint refuses gives an invalid symbol with zint's
// message, which the paint routine writes in place of the bars.
class BarcodeSymbol
{
public:
    static BarcodeSymbol encode(const QString &type, const QString &data);

    bool isValid() const { return error_.isEmpty(); }
    QString error() const { return error_; }
    void paint(QPainter &painter, const QRectF &target) const;

private:
    struct Caption
    {
        QString text;
        QPointF at;
        double size;
        int halign;
    };
    double width_ = 0, height_ = 0;
    std::vector<QRectF> bars_;
    std::vector<Caption> captions_;
    QString error_;
};
