#pragma once

#include <QByteArray>
#include <QColor>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

// The model of a banded report template. Every length is in millimetres; an object's
// position is relative to the top left corner of its band.

enum class BandKind {
    ReportTitle,
    PageHeader,
    ColumnHeader,
    MasterHeader,
    MasterData,
    DetailHeader,
    DetailData,
    DetailFooter,
    MasterFooter,
    PageFooter,
    ReportSummary,
    Child,
};

enum class ObjectKind { Text, Line, Rectangle, Picture, Barcode };

// Which sides of an object carry a frame line.
enum FrameSide { FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

struct ReportFont
{
    QString family = QStringLiteral("DejaVu Sans");
    double size = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const ReportFont &) const = default;
};

struct ReportObject
{
    ObjectKind kind = ObjectKind::Text;
    QString name;
    QRectF rect;
    // Text: literal text with [expressions]; barcode: the same, giving the code.
    QString text;
    // Display format of the values of the text's expressions: "# ##0.00", "DD.MM.YYYY".
    QString format;
    ReportFont font;
    int alignment = 0x0001 | 0x0080; // Qt::AlignLeft | Qt::AlignVCenter
    bool wordWrap = false;
    // The object grows with its text, and with its band down to the band's bottom.
    bool stretch = false;
    int frames = 0; // FrameSide flags
    double frameWidth = 0.2;
    QColor frameColor = Qt::black;
    QColor fillColor;   // invalid: no fill
    QColor textColor = Qt::black;
    QString barcodeType; // "code128" or "ean13"
    QByteArray picture;  // PNG data

    bool operator==(const ReportObject &) const = default;
};

struct ReportBand
{
    BandKind kind = BandKind::MasterData;
    QString name;
    double height = 10;
    // Data bands: the registered data source they go through.
    QString dataSource;
    // Data bands without a source print this many rows (an empty sheet of labels).
    int rows = 0;
    bool stretch = false;
    // A data row with its details moves whole to the next page when it does not fit.
    bool keepTogether = false;
    bool startNewPage = false;
    // Page header and footer: whether they print on the first page.
    bool printOnFirstPage = true;
    // The child band printed right after this one.
    QString child;
    std::vector<ReportObject> objects;

    bool operator==(const ReportBand &) const = default;
};

struct ReportPageSetup
{
    QSizeF size = QSizeF(210, 297); // portrait
    bool landscape = false;
    QMarginsF margins = QMarginsF(15, 10, 10, 10);
    // Master data rows fill this many columns across the page (labels, price tags).
    int columns = 1;
    double columnGap = 0;

    // The page as it lies, turned when landscape.
    QSizeF pageSize() const { return landscape ? size.transposed() : size; }
    double contentWidth() const { return pageSize().width() - margins.left() - margins.right(); }
    double columnWidth() const;

    bool operator==(const ReportPageSetup &) const = default;
};

struct ReportTemplate
{
    ReportPageSetup page;
    std::vector<ReportBand> bands;

    // The first band of a kind, null when there is none.
    const ReportBand *band(BandKind kind) const;
    const ReportBand *bandNamed(const QString &name) const;

    bool operator==(const ReportTemplate &) const = default;
};
