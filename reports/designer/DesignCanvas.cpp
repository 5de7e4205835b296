/*
 * Draws a report template as an editable sheet and turns mouse and keyboard input into edits of
 * the document. A press chooses the drag mode and records the starting state, each move rebuilds a
 * preview from the unchanged model, and the release drops the preview and passes the result to the
 * document once. Layout, hit testing and painting read the template through shown(), so they agree
 * during a drag. Object rectangles are in millimetres from the corner of their band's body, while
 * drawing and the mouse work in pixels.
 */
#include "DesignCanvas.h"

#include "BandCaption.h"
#include "PagePainter.h"
#include "TemplateDocument.h"
#include "TemplateEdits.h"
#include "TextMetrics.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

namespace {

constexpr int handleSize = 6;
// Pixels the pointer must travel before a press becomes a drag, so that a shaky click moves
// nothing.
constexpr int startDistance = 3;
constexpr int edgeReach = 3;   // pixels either side of a band's bottom edge that take its height
constexpr int guideReach = 4;  // pixels within which an edge sticks to another object's edge
constexpr int arrowMove = 1;   // merge ids: a run of arrow steps is one edit
constexpr int arrowResize = 2;

const QColor sheetBackground(0x9a, 0x9a, 0x9a);
const QColor stripColour(0xdc, 0xe6, 0xf0);
const QColor currentStripColour(0xff, 0xff, 0xe1); // the program's focused-list colour
const QColor selectionColour(0, 0x60, 0xd0);
const QColor guideColour(0xe0, 0, 0xa0);

// An object as the design sheet shows it: a barcode whose code is an expression is drawn
// with a sample code, so that its size shows; the expression is written over it.
ReportObject designCopy(const ReportObject &object)
{
    // The sample code goes into a copy; the template keeps its expression.
    ReportObject copy = object;
    if (copy.kind == ObjectKind::Barcode && copy.text.contains(QLatin1Char('[')))
        copy.text = copy.barcodeType == QLatin1String("code128") ? QStringLiteral("12345678")
                                                                 : QStringLiteral("2000000001258");
    return copy;
}

} // namespace

DesignCanvas::DesignCanvas(TemplateDocument *document, QWidget *parent) : QWidget(parent), document_(document)
{
    setObjectName(QStringLiteral("DesignCanvas"));
    setFocusPolicy(Qt::StrongFocus);
    // Moves must arrive with no button held, or the cursor could not change over handles and
    // edges.
    setMouseTracking(true);
    connect(document_, &TemplateDocument::modelChanged, this, &DesignCanvas::modelChanged);
    // A new selection leaves the size of the sheet alone, so a repaint is enough, whereas a model
    // change also lays the canvas out again.
    connect(document_, &TemplateDocument::selectionChanged, this, qOverload<>(&QWidget::update));
    modelChanged();
}

void DesignCanvas::setZoom(int percent)
{
    zoom_ = std::clamp(percent, 25, 400);
    modelChanged();
}

// 100% means 96 pixels to the inch, about 3.78 per millimetre, so a page 210 mm wide takes about
// 794 pixels.
double DesignCanvas::pixelsPerMm() const
{
    return zoom_ / 100.0 * 96 / 25.4;
}

void DesignCanvas::setGridStep(double mm)
{
    // The step must stay positive: snap() divides by it, and the loop in paintGrid() would never
    // end on zero.
    grid_ = mm > 0 ? mm : 1;
    update();
}

void DesignCanvas::modelChanged()
{
    // The widget sets its own size from the sheet, which depends on the zoom, the page and the
    // heights of the bands.
    resize(sizeHint());
    updateGeometry();
    update();
}

// While an object or band edge is dragged this is the preview, otherwise the document's model.
// Code that measures or paints the sheet has to ask here, or it would show the state before the
// drag.
const ReportTemplate &DesignCanvas::shown() const
{
    return preview_ ? *preview_ : document_->model();
}

QSize DesignCanvas::sizeHint() const
{
    const double width = shown().page.pageSize().width() * pixelsPerMm();
    return QSize(int(std::ceil(width)) + 2 * sheetMargin, int(std::ceil(sheetHeight())) + 2 * sheetMargin);
}

// Adds up the strip, body and gap of the bands above. At 100% a 10 mm band moves the next one down
// by 18 + 37.8 + 6 = 61.8 pixels. The index may equal the number of bands, which gives the place
// after the last one; sheetHeight() relies on that.
double DesignCanvas::bandTop(int band) const
{
    const ReportTemplate &report = shown();
    double top = sheetMargin + report.page.margins.top() * pixelsPerMm();
    for (int i = 0; i < band; ++i)
        top += stripHeight + report.bands[size_t(i)].height * pixelsPerMm() + bandGap;
    return top;
}

double DesignCanvas::bandWidth(const ReportBand &band) const
{
    const ReportPageSetup &page = shown().page;
    // On a page of several columns the body of a MasterData band is one column wide, while its
    // strip keeps the full content width.
    const bool inColumns = page.columns > 1 && band.kind == BandKind::MasterData;
    return (inColumns ? page.columnWidth() : page.contentWidth()) * pixelsPerMm();
}

double DesignCanvas::sheetHeight() const
{
    const ReportTemplate &report = shown();
    // The sheet is as tall as its bands with their strips need, not as the paper. bandTop() counts
    // from the canvas's edge, hence the subtraction.
    return bandTop(int(report.bands.size())) - sheetMargin + report.page.margins.bottom() * pixelsPerMm();
}

QRectF DesignCanvas::bandStrip(int band) const
{
    const double left = sheetMargin + shown().page.margins.left() * pixelsPerMm();
    return QRectF(left, bandTop(band), shown().page.contentWidth() * pixelsPerMm(), stripHeight);
}

QRectF DesignCanvas::bandBody(int band) const
{
    const ReportBand &b = shown().bands.at(size_t(band));
    const double left = sheetMargin + shown().page.margins.left() * pixelsPerMm();
    return QRectF(left, bandTop(band) + stripHeight, bandWidth(b), b.height * pixelsPerMm());
}

QRectF DesignCanvas::objectRect(const ObjectRef &ref) const
{
    const QRectF mm = shown().bands.at(size_t(ref.band)).objects.at(size_t(ref.index)).rect;
    const double k = pixelsPerMm();
    return QRectF(bandBody(ref.band).topLeft() + mm.topLeft() * k, mm.size() * k);
}

// Returns -1 for a point outside the bands, the gap between two of them included. With bodyOnly
// the strip does not count as part of the band.
int DesignCanvas::bandAt(QPointF point, bool bodyOnly) const
{
    for (int band = 0; band < int(shown().bands.size()); ++band) {
        QRectF area = bandBody(band);
        // The area reaches from the sheet's left edge to the canvas's right edge, so a click
        // beside a narrow column still finds its band.
        area.setLeft(sheetMargin);
        area.setRight(width());
        if (!bodyOnly)
            area.setTop(bandStrip(band).top());
        if (area.contains(point))
            return band;
    }
    return -1;
}

std::optional<ObjectRef> DesignCanvas::objectAt(QPointF point) const
{
    const ReportTemplate &report = shown();
    // Goes backwards because later objects are painted over earlier ones: the topmost object takes
    // the click.
    for (int band = int(report.bands.size()) - 1; band >= 0; --band) {
        for (int i = int(report.bands[size_t(band)].objects.size()) - 1; i >= 0; --i) {
            // Lines are thin: they take the click a few pixels either side.
            if (objectRect({band, i}).adjusted(-2, -2, 2, 2).contains(point))
                return ObjectRef{band, i};
        }
    }
    return std::nullopt;
}

// Squares centred on the corners and the middles of the sides, numbered clockwise from the top
// left: 0 top left, 1 top, 2 top right, 3 right, 4 bottom right, 5 bottom, 6 bottom left, 7 left.
// dragResize() and the cursor shapes in mouseMoveEvent() depend on this order.
std::vector<QRectF> DesignCanvas::handles(const QRectF &rect) const
{
    const double h = handleSize;
    const QPointF points[] = {rect.topLeft(),     QPointF(rect.center().x(), rect.top()),    rect.topRight(),
                              QPointF(rect.right(), rect.center().y()), rect.bottomRight(),
                              QPointF(rect.center().x(), rect.bottom()), rect.bottomLeft(),
                              QPointF(rect.left(), rect.center().y())};
    std::vector<QRectF> result;
    for (const QPointF &p : points)
        result.emplace_back(p.x() - h / 2, p.y() - h / 2, h, h);
    return result;
}

int DesignCanvas::handleAt(QPointF point) const
{
    // Handles exist for a single selected object only, as paintSelection() draws them.
    if (document_->selection().size() != 1)
        return -1;
    const std::vector<QRectF> all = handles(objectRect(document_->selection().first()));
    for (int i = 0; i < int(all.size()); ++i) {
        if (all[size_t(i)].adjusted(-1, -1, 1, 1).contains(point))
            return i;
    }
    return -1;
}

// With a 5 mm grid 12.4 becomes 10 and 12.6 becomes 15.
double DesignCanvas::snap(double mm) const
{
    return snap_ ? std::round(mm / grid_) * grid_ : mm;
}

// The order of the tests decides what a press means where targets overlap. Handles come first
// because they lie partly over their object, then the bottom edges of bands, which stay reachable
// under an object touching them, then objects, and last the empty sheet, which starts a rubber
// band.
void DesignCanvas::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    pressAt_ = event->position();
    dragging_ = false;
    guides_.clear();
    handle_ = handleAt(pressAt_);
    if (handle_ >= 0) {
        drag_ = Drag::Resize;
        anchor_ = document_->selection().first();
        // The starting rectangle is kept for the whole drag; each move is counted from it, so the
        // rounding to the grid does not pile up.
        anchorRect_ = shown().bands[size_t(anchor_.band)].objects[size_t(anchor_.index)].rect;
        return;
    }
    for (int band = 0; band < int(shown().bands.size()); ++band) {
        // The same test chooses the cursor in mouseMoveEvent(); the two have to stay alike.
        if (std::abs(pressAt_.y() - bandBody(band).bottom()) <= edgeReach && pressAt_.x() >= sheetMargin) {
            drag_ = Drag::BandHeight;
            band_ = band;
            bandHeight_ = shown().bands[size_t(band)].height;
            document_->selectBand(band);
            return;
        }
    }
    if (const std::optional<ObjectRef> hit = objectAt(pressAt_)) {
        pressOnObject(*hit, event->modifiers());
        return;
    }
    const int band = bandAt(pressAt_, false);
    const bool adding = event->modifiers() & Qt::ShiftModifier;
    // With Shift the rubber band adds to what was selected at the press; otherwise it starts from
    // nothing.
    rubberBase_ = adding ? document_->selection() : ObjectRefs();
    if (!adding && band >= 0)
        document_->selectBand(band);
    else if (!adding)
        document_->select({});
    drag_ = Drag::Rubber;
}

void DesignCanvas::pressOnObject(const ObjectRef &ref, Qt::KeyboardModifiers modifiers)
{
    ObjectRefs selection = document_->selection();
    // Shift adds or removes the object, and the mode None keeps this press from turning into a
    // drag.
    if (modifiers & Qt::ShiftModifier) {
        if (selection.contains(ref))
            selection.removeAll(ref);
        else
            selection.append(ref);
        document_->select(selection);
        drag_ = Drag::None;
        return;
    }
    // Pressing an object already selected keeps the others selected, so the group can be dragged
    // together.
    if (!selection.contains(ref))
        document_->select({ref});
    drag_ = Drag::Move;
    anchor_ = ref;
    anchorRect_ = shown().bands[size_t(ref.band)].objects[size_t(ref.index)].rect;
}

void DesignCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF at = event->position();
    // With no drag under way the pointer only picks its cursor, in the same order of precedence as
    // a press.
    if (drag_ == Drag::None) {
        const bool onEdge = [&] {
            for (int band = 0; band < int(shown().bands.size()); ++band) {
                if (std::abs(at.y() - bandBody(band).bottom()) <= edgeReach && at.x() >= sheetMargin)
                    return true;
            }
            return false;
        }();
        const int handle = handleAt(at);
        static const Qt::CursorShape shapes[] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                                 Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                                 Qt::SizeBDiagCursor, Qt::SizeHorCursor};
        setCursor(handle >= 0 ? shapes[handle] : onEdge ? Qt::SplitVCursor : objectAt(at) ? Qt::SizeAllCursor
                                                                                          : Qt::ArrowCursor);
        return;
    }
    // The distance is the sum of both axes: 2 pixels right and 1 down start the drag. Once
    // started, it goes on even if the pointer comes back to the press point.
    if (!dragging_ && (at - pressAt_).manhattanLength() < startDistance)
        return;
    dragging_ = true;
    // The whole way from the press, not from the last move: 38 pixels at 100% are about 10 mm.
    const QPointF delta = (at - pressAt_) / pixelsPerMm();
    switch (drag_) {
    case Drag::Move: dragMove(delta); break;
    case Drag::Resize: dragResize(delta); break;
    case Drag::BandHeight: dragBandHeight(delta); break;
    case Drag::Rubber: dragRubber(at); break;
    case Drag::None: break;
    }
    update();
}

// Sticks the moved rectangle's edges to those of the band's other objects close by, and
// notes the guide lines to draw.
QRectF DesignCanvas::guided(QRectF moved, int band, const ObjectRefs &moving)
{
    guides_.clear();
    // Fixed in pixels, so the pull is about 1.06 mm at 100% and 0.26 mm at 400%.
    const double reach = guideReach / pixelsPerMm();
    const ReportBand &b = document_->model().bands[size_t(band)];
    const QRectF body = bandBody(band);
    const double k = pixelsPerMm();
    bool stuckX = false, stuckY = false;
    for (int i = 0; i < int(b.objects.size()); ++i) {
        // The moving objects still stand at their old places in the model, and the rectangle would
        // stick to those.
        if (moving.contains(ObjectRef{band, i}))
            continue;
        const QRectF other = b.objects[size_t(i)].rect;
        for (double x : {other.left(), other.right()}) {
            for (bool leftEdge : {true, false}) {
                const double edge = leftEdge ? moved.left() : moved.right();
                // The first edge within reach wins, not the nearest, and each axis sticks once. A
                // left edge at 10.5 near another at 10 shifts the rectangle by -0.5.
                if (!stuckX && std::abs(edge - x) < reach) {
                    moved.translate(x - edge, 0);
                    guides_.emplace_back(body.left() + x * k, body.top(), body.left() + x * k, body.bottom());
                    stuckX = true;
                }
            }
        }
        for (double y : {other.top(), other.bottom()}) {
            for (bool topEdge : {true, false}) {
                const double edge = topEdge ? moved.top() : moved.bottom();
                if (!stuckY && std::abs(edge - y) < reach) {
                    moved.translate(0, y - edge);
                    guides_.emplace_back(body.left(), body.top() + y * k, body.right(), body.top() + y * k);
                    stuckY = true;
                }
            }
        }
    }
    return moved;
}

// Only the pressed object is snapped, and the resulting shift is applied to the whole selection,
// which keeps the spacing within it. With a 5 mm grid and no guide near, an object at 12 dragged
// by 3.4 goes to 15, so the shift is 3. A guide is tried after the grid and overrides it.
void DesignCanvas::dragMove(QPointF delta)
{
    QRectF moved = anchorRect_;
    moved.moveTopLeft(QPointF(snap(anchorRect_.left() + delta.x()), snap(anchorRect_.top() + delta.y())));
    moved = guided(moved, anchor_.band, document_->selection());
    delta_ = moved.topLeft() - anchorRect_.topLeft();
    // A fresh copy of the model each time: the shift is the total one, and applying it to the last
    // preview would add it twice.
    preview_ = document_->model();
    TemplateEdits::moveObjects(*preview_, document_->selection(), delta_);
}

// A corner handle passes two of the tests and moves two edges, a side handle one. The opposite
// edge is the limit, so the rectangle cannot turn inside out: with edges at 10 and 30, the right
// handle dragged by -25 stops at 10, leaving a width of zero.
void DesignCanvas::dragResize(QPointF delta)
{
    QRectF rect = anchorRect_;
    if (handle_ == 0 || handle_ == 6 || handle_ == 7)
        rect.setLeft(std::min(snap(anchorRect_.left() + delta.x()), rect.right()));
    if (handle_ >= 2 && handle_ <= 4)
        rect.setRight(std::max(snap(anchorRect_.right() + delta.x()), rect.left()));
    if (handle_ <= 2)
        rect.setTop(std::min(snap(anchorRect_.top() + delta.y()), rect.bottom()));
    if (handle_ >= 4 && handle_ <= 6)
        rect.setBottom(std::max(snap(anchorRect_.bottom() + delta.y()), rect.top()));
    resized_ = rect;
    preview_ = document_->model();
    TemplateEdits::setObjectRect(*preview_, anchor_, rect);
}

void DesignCanvas::dragBandHeight(QPointF delta)
{
    newBandHeight_ = snap(bandHeight_ + delta.y());
    preview_ = document_->model();
    TemplateEdits::setBandHeight(*preview_, band_, newBandHeight_);
    // The height of the sheet follows the band, so the canvas has to grow or shrink during the
    // drag; sizeHint() already measures the preview.
    resize(sizeHint());
}

void DesignCanvas::dragRubber(QPointF at)
{
    // Normalized, because the drag may go up or left from the press point.
    rubber_ = QRectF(pressAt_, at).normalized();
    // Starts again from the selection at the press, so objects drop out when the rubber band
    // shrinks away from them.
    ObjectRefs selection = rubberBase_;
    const ReportTemplate &report = shown();
    for (int band = 0; band < int(report.bands.size()); ++band) {
        for (int i = 0; i < int(report.bands[size_t(band)].objects.size()); ++i) {
            const ObjectRef ref{band, i};
            // Touching an object is enough; it need not lie wholly inside.
            if (objectRect(ref).adjusted(-1, -1, 1, 1).intersects(rubber_) && !selection.contains(ref))
                selection.append(ref);
        }
    }
    // Tells the document only of a real change, not of each pixel moved.
    if (selection != document_->selection())
        document_->select(selection);
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        finishDrag();
}

void DesignCanvas::finishDrag()
{
    // The drag state and the preview are cleared before the document is edited, so that a
    // modelChanged signal it sends lays out the real model.
    const Drag drag = std::exchange(drag_, Drag::None);
    const bool dragged = std::exchange(dragging_, false);
    preview_.reset();
    guides_.clear();
    rubber_ = QRectF();
    // A press that never passed the start distance ends here without an edit. A rubber band has
    // already set the selection on the way.
    if (dragged && drag == Drag::Move)
        document_->moveSelection(delta_);
    else if (dragged && drag == Drag::Resize)
        document_->setObjectRect(anchor_, resized_);
    else if (dragged && drag == Drag::BandHeight)
        document_->setBandHeight(band_, newBandHeight_);
    // Needed without an edit as well, to wipe the rubber band from the sheet.
    modelChanged();
}

// Hovering an object shows its whole text: a narrow box cuts its expressions short.
bool DesignCanvas::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const std::optional<ObjectRef> hit = objectAt(help->pos());
    const QString text = hit ? shown().bands[size_t(hit->band)].objects[size_t(hit->index)].text : QString();
    // Hides the tip of the object the pointer has left, as an empty place has no text to replace
    // it.
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), text, this);
    return true;
}

void DesignCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (const std::optional<ObjectRef> hit = objectAt(event->position())) {
        // Selected alone before the signal, so a receiver that reads the selection finds this
        // object.
        document_->select({*hit});
        emit objectActivated(*hit);
    }
}

void DesignCanvas::keyPressEvent(QKeyEvent *event)
{
    QPointF step;
    switch (event->key()) {
    case Qt::Key_Left: step = QPointF(-1, 0); break;
    case Qt::Key_Right: step = QPointF(1, 0); break;
    case Qt::Key_Up: step = QPointF(0, -1); break;
    case Qt::Key_Down: step = QPointF(0, 1); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!document_->selection().isEmpty())
            emit objectActivated(document_->selection().first());
        return;
    // Other keys go on to the base class, which leaves them to the parent widgets.
    default: QWidget::keyPressEvent(event); return;
    }
    if (document_->selection().isEmpty())
        return;
    // The step is passed on without snap(): with a 1 mm grid an object at 12.3 is sent towards
    // 13.3, not 13.
    const double length = event->modifiers() & Qt::ControlModifier ? 0.1 : grid_;
    step *= length;
    // Right and Down enlarge the objects, Left and Up shrink them. With Ctrl held too, the size
    // changes by 0.1 mm.
    if (event->modifiers() & Qt::ShiftModifier)
        document_->resizeSelection(QSizeF(step.x(), step.y()), arrowResize);
    else
        document_->moveSelection(step, arrowMove);
}

// Paints from back to front: sheet, bands with their objects, selection, guide lines, rubber band.
// What belongs to the current action thus stays visible over the objects.
void DesignCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), sheetBackground);
    const ReportTemplate &report = shown();
    const QRectF sheet(sheetMargin, sheetMargin, report.page.pageSize().width() * pixelsPerMm(), sheetHeight());
    painter.fillRect(sheet.translated(3, 3), QColor(0x70, 0x70, 0x70));
    painter.fillRect(sheet, Qt::white);
    // The margins of the page.
    painter.setPen(QPen(QColor(0xc0, 0xc0, 0xc0), 1, Qt::DashLine));
    const double left = sheet.left() + report.page.margins.left() * pixelsPerMm();
    const double right = left + report.page.contentWidth() * pixelsPerMm();
    painter.drawLine(QPointF(left, sheet.top()), QPointF(left, sheet.bottom()));
    painter.drawLine(QPointF(right, sheet.top()), QPointF(right, sheet.bottom()));
    for (int band = 0; band < int(report.bands.size()); ++band)
        paintBand(painter, band);
    paintSelection(painter);
    painter.setPen(QPen(guideColour, 1, Qt::DashLine));
    for (const QLineF &line : guides_)
        painter.drawLine(line);
    if (!rubber_.isNull()) {
        painter.setPen(QPen(selectionColour, 1, Qt::DashLine));
        painter.setBrush(QColor(0, 0x60, 0xd0, 30));
        painter.drawRect(rubber_);
    }
}

void DesignCanvas::paintBand(QPainter &painter, int band) const
{
    const ReportBand &b = shown().bands[size_t(band)];
    const QRectF strip = bandStrip(band);
    // The strip is highlighted only while no object is selected, that is, when the band itself is
    // what the user has chosen.
    const bool current = band == document_->currentBand() && document_->selection().isEmpty();
    painter.fillRect(strip, current ? currentStripColour : stripColour);
    painter.setPen(current ? selectionColour : QColor(0x90, 0xa0, 0xb0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(strip.adjusted(0, 0, -1, -1));
    QFont font = this->font();
    font.setPointSizeF(8);
    font.setBold(current);
    painter.setFont(font);
    painter.setPen(Qt::black);
    QString caption = BandCaption::caption(b) + QStringLiteral("  ·  %1 мм").arg(QLocale().toString(b.height));
    if (b.kind == BandKind::MasterData && shown().page.columns > 1)
        caption += QStringLiteral("  ·  колонок на странице: %1").arg(shown().page.columns);
    painter.drawText(strip.adjusted(6, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter, caption);

    const QRectF body = bandBody(band);
    // The grid goes under the objects, so its dots do not run through their contents.
    paintGrid(painter, body);
    for (const ReportObject &object : b.objects)
        paintObject(painter, body, object);
    painter.setPen(QPen(QColor(0x90, 0xa0, 0xb0), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(body.bottomLeft(), body.bottomRight());
}

void DesignCanvas::paintGrid(QPainter &painter, const QRectF &body) const
{
    // Dots no closer than six pixels: every grid step, or every fifth one when zoomed out.
    double step = grid_;
    // At 100% a 1 mm step is 3.8 pixels, so dots are drawn every 5 mm, 18.9 pixels apart. Only the
    // drawing gets coarser; snapping keeps the real step.
    while (step * pixelsPerMm() < 6)
        step *= 5;
    painter.setPen(QColor(0xc8, 0xc8, 0xd0));
    const double k = pixelsPerMm();
    // The small allowance keeps the last row of dots when division leaves the height a hair under
    // a whole step.
    for (double y = 0; y <= body.height() / k + 1e-9; y += step) {
        for (double x = 0; x <= body.width() / k + 1e-9; x += step)
            painter.drawPoint(QPointF(body.left() + x * k, body.top() + y * k));
    }
}

void DesignCanvas::paintObject(QPainter &painter, const QRectF &body, const ReportObject &object) const
{
    const double k = pixelsPerMm();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.translate(body.topLeft());
    // paintItem() draws in the engine's units, so the painter is scaled from those to pixels at
    // the current zoom. The restore below undoes this, which keeps the frame and the labels at
    // screen size at every zoom.
    painter.scale(k / TextMetrics::unitsPerMm, k / TextMetrics::unitsPerMm);
    PagePainter::paintItem(painter, designCopy(object));
    painter.restore();

    const QRectF rect(body.topLeft() + object.rect.topLeft() * k, object.rect.size() * k);
    painter.setPen(QPen(QColor(0xb0, 0xb0, 0xb0), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);
    QFont small = font();
    small.setPointSizeF(7);
    painter.setFont(small);
    painter.setPen(QColor(0x60, 0x60, 0x60));
    // The same condition as in designCopy(): where the bars are a sample, the real expression is
    // written across the top on a nearly opaque ground.
    if (object.kind == ObjectKind::Barcode && object.text.contains(QLatin1Char('['))) {
        const QRectF label(rect.left(), rect.top(), rect.width(), 12);
        painter.fillRect(label, QColor(255, 255, 255, 220));
        painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, object.text);
    } else if (object.kind == ObjectKind::Picture && object.picture.isEmpty()) {
        painter.drawText(rect, Qt::AlignCenter, QStringLiteral("Рисунок"));
    }
}

void DesignCanvas::paintSelection(QPainter &painter) const
{
    painter.setBrush(Qt::NoBrush);
    for (const ObjectRef &ref : document_->selection()) {
        // Checked first because objectRect() looks the object up by its indexes, and a selection
        // may name one that the shown template does not have.
        if (!TemplateEdits::isValid(shown(), ref))
            continue;
        painter.setPen(QPen(selectionColour, 1));
        painter.drawRect(objectRect(ref).adjusted(-1, -1, 1, 1));
    }
    if (document_->selection().size() == 1 && TemplateEdits::isValid(shown(), document_->selection().first())) {
        painter.setPen(Qt::white);
        painter.setBrush(selectionColour);
        // Drawn from the same squares that handleAt() tests, so what is seen is what can be
        // grabbed.
        for (const QRectF &handle : handles(objectRect(document_->selection().first())))
            painter.drawRect(handle);
    }
}
