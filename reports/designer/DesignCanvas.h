#pragma once

#include "ObjectRef.h"
#include "ReportTemplate.h"

#include <QLineF>
#include <QWidget>

#include <optional>
#include <vector>

class TemplateDocument;

// The design sheet: the page with its bands one under another, each under a strip with
// its name and data source, and the objects drawn by the engine's paint routine with
// their expressions as written. The mouse selects (click, Shift+click, a rubber band),
// moves, resizes objects by their handles and bands by their bottom edge; the arrow keys
// move the selection by a grid step (Shift: resize, Ctrl: a tenth of a millimetre).
// Positions snap to the grid in millimetres and to the edges of the band's other
// objects, which show as guide lines while dragging. Every finished drag is one edit.
class DesignCanvas : public QWidget
{
    Q_OBJECT

public:
    explicit DesignCanvas(TemplateDocument *document, QWidget *parent = nullptr);

    void setZoom(int percent);
    int zoom() const { return zoom_; }
    double pixelsPerMm() const;
    void setGridStep(double mm);
    double gridStep() const { return grid_; }
    void setSnapToGrid(bool snap) { snap_ = snap; }
    bool snapsToGrid() const { return snap_; }

    // Where things are drawn, in the canvas's pixels.
    QRectF bandBody(int band) const;
    QRectF bandStrip(int band) const;
    QRectF objectRect(const ObjectRef &ref) const;

    QSize sizeHint() const override;

    static constexpr int sheetMargin = 20;
    static constexpr int stripHeight = 18;
    static constexpr int bandGap = 6;

signals:
    // A double click on an object, or Enter: the designer opens its text.
    void objectActivated(const ObjectRef &ref);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum class Drag { None, Move, Resize, BandHeight, Rubber };

    const ReportTemplate &shown() const;
    void modelChanged();
    double bandTop(int band) const;
    double bandWidth(const ReportBand &band) const;
    double sheetHeight() const;
    int bandAt(QPointF point, bool bodyOnly) const;
    std::optional<ObjectRef> objectAt(QPointF point) const;
    int handleAt(QPointF point) const;
    std::vector<QRectF> handles(const QRectF &rect) const;
    double snap(double mm) const;

    void pressOnObject(const ObjectRef &ref, Qt::KeyboardModifiers modifiers);
    void dragMove(QPointF delta);
    void dragResize(QPointF delta);
    void dragBandHeight(QPointF delta);
    void dragRubber(QPointF at);
    void finishDrag();
    QRectF guided(QRectF moved, int band, const ObjectRefs &moving);

    void paintBand(QPainter &painter, int band) const;
    void paintGrid(QPainter &painter, const QRectF &body) const;
    void paintObject(QPainter &painter, const QRectF &body, const ReportObject &object) const;
    void paintSelection(QPainter &painter) const;

    TemplateDocument *document_;
    int zoom_ = 100;
    double grid_ = 1;
    bool snap_ = true;

    Drag drag_ = Drag::None;
    bool dragging_ = false; // past the start distance
    QPointF pressAt_;
    ObjectRef anchor_;
    QRectF anchorRect_; // mm
    int handle_ = -1;
    int band_ = -1;
    std::optional<ReportTemplate> preview_;
    QPointF delta_;
    QRectF resized_;
    double bandHeight_ = 0;
    double newBandHeight_ = 0;
    QRectF rubber_;
    ObjectRefs rubberBase_;
    std::vector<QLineF> guides_; // pixels
};
