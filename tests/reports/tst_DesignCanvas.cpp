// The design canvas under the mouse and the arrow keys: a drag moves the selection by
// whole grid steps as one edit, edges stick to a neighbour's, handles resize, a band's
// bottom edge sets its height, Shift+click and the rubber band select.
#include "DesignCanvas.h"
#include "ReportFixture.h"
#include "TemplateDocument.h"
#include "VelmarTestMain.h"

#include <QTest>

#include <cmath>
#include <memory>

using namespace ReportFixture;

class tst_DesignCanvas : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void dragMovesByWholeGridSteps_data();
    void dragMovesByWholeGridSteps();
    void edgeSticksToTheNeighbour();
    void handleResizesOnTheGrid();
    void bottomEdgeSetsTheBandHeight();
    void shiftClickAndRubberBandSelect();
    void arrowKeysMoveAndResize();
    void clickOnBandSelectsIt();

private:
    QRectF rectOf(int band, int index) const { return doc_->model().bands[size_t(band)].objects[size_t(index)].rect; }
    QPoint inside(const ObjectRef &ref) const { return canvas_->objectRect(ref).center().toPoint(); }
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {});

    std::unique_ptr<TemplateDocument> doc_;
    std::unique_ptr<DesignCanvas> canvas_;
};

namespace {

// Band 0, 20 mm: A (10,5 20×5), B (50,12 20×5); band 1, 10 mm: C (10,5 30×5).
ReportTemplate fixture()
{
    ReportTemplate report = smallPage();
    report.page.size = QSizeF(150, 150);
    report.bands.push_back(band(BandKind::PageHeader, 20, QString(),
                                {text(QStringLiteral("A"), 5, 5, 10, 20), text(QStringLiteral("B"), 12, 5, 50, 20)}));
    report.bands.push_back(band(BandKind::MasterData, 10, QStringLiteral("dsCard"),
                                {text(QStringLiteral("[dsCard.\"Name\"]"), 5, 5, 10, 30)}));
    return report;
}

} // namespace

void tst_DesignCanvas::init()
{
    doc_ = std::make_unique<TemplateDocument>();
    doc_->setModel(fixture(), QString());
    canvas_ = std::make_unique<DesignCanvas>(doc_.get());
    canvas_->show();
    QVERIFY(QTest::qWaitForWindowExposed(canvas_.get()));
}

void tst_DesignCanvas::cleanup()
{
    canvas_.reset();
    doc_.reset();
}

void tst_DesignCanvas::drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers)
{
    QTest::mousePress(canvas_.get(), Qt::LeftButton, modifiers, from);
    // In steps, as a hand moves: the first passes the start distance.
    const QPoint middle = from + (to - from) / 2;
    QTest::mouseMove(canvas_.get(), middle);
    QTest::mouseMove(canvas_.get(), to);
    QTest::mouseRelease(canvas_.get(), Qt::LeftButton, modifiers, to);
}

void tst_DesignCanvas::dragMovesByWholeGridSteps_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<double>("grid");
    QTest::addColumn<QPointF>("steps"); // how far the hand moves, in grid steps
    QTest::addColumn<QPointF>("moved"); // how far the object moves, in mm

    QTest::newRow("1 mm, right and down") << 100 << 1.0 << QPointF(7.3, 2.2) << QPointF(7, 2);
    QTest::newRow("1 mm, zoomed in, left") << 200 << 1.0 << QPointF(-4.4, 0.4) << QPointF(-4, 0);
    QTest::newRow("2.5 mm, up past half a step") << 150 << 2.5 << QPointF(3.6, -1.6) << QPointF(10, -5);
    QTest::newRow("5 mm, stops at the band's left edge") << 100 << 5.0 << QPointF(-4, 1) << QPointF(-10, 5);
}

void tst_DesignCanvas::dragMovesByWholeGridSteps()
{
    QFETCH(int, zoom);
    QFETCH(double, grid);
    QFETCH(QPointF, steps);
    QFETCH(QPointF, moved);
    canvas_->setZoom(zoom);
    canvas_->setGridStep(grid);
    const ObjectRef c{1, 0};
    const QRectF before = rectOf(1, 0);
    const QPoint from = inside(c);
    const QPoint to = from + (steps * grid * canvas_->pixelsPerMm()).toPoint();
    drag(from, to);

    QCOMPARE(doc_->selection(), ObjectRefs({c}));
    QCOMPARE(rectOf(1, 0).topLeft(), before.topLeft() + moved);
    QCOMPARE(rectOf(1, 0).size(), before.size());
    QCOMPARE(doc_->undoStack()->count(), 1);
    doc_->undoStack()->undo();
    QCOMPARE(rectOf(1, 0), before);
}

void tst_DesignCanvas::edgeSticksToTheNeighbour()
{
    // B's left edge let go 0.6 mm right of A's left edge, with the grid off, sticks to it.
    canvas_->setSnapToGrid(false);
    const double k = canvas_->pixelsPerMm();
    const QPoint from = inside({0, 1});
    drag(from, from + QPointF((10.6 - 50) * k, 0).toPoint());
    QCOMPARE(rectOf(0, 1).left(), 10.0);
}

void tst_DesignCanvas::handleResizesOnTheGrid()
{
    const ObjectRef a{0, 0};
    doc_->select({a});
    const double k = canvas_->pixelsPerMm();
    const QPoint corner = canvas_->objectRect(a).bottomRight().toPoint();
    drag(corner, corner + QPointF(6.2 * k, 2.9 * k).toPoint());
    QCOMPARE(rectOf(0, 0), QRectF(10, 5, 26, 8));
}

void tst_DesignCanvas::bottomEdgeSetsTheBandHeight()
{
    const double k = canvas_->pixelsPerMm();
    const QPoint edge(int(canvas_->bandBody(1).center().x()), int(std::round(canvas_->bandBody(1).bottom())));
    drag(edge, edge + QPoint(0, int(7.2 * k)));
    QCOMPARE(doc_->model().bands[1].height, 17.0);
    QCOMPARE(doc_->currentBand(), 1);
}

void tst_DesignCanvas::shiftClickAndRubberBandSelect()
{
    QTest::mouseClick(canvas_.get(), Qt::LeftButton, {}, inside({0, 0}));
    QTest::mouseClick(canvas_.get(), Qt::LeftButton, Qt::ShiftModifier, inside({1, 0}));
    QCOMPARE(doc_->selection(), ObjectRefs({{0, 0}, {1, 0}}));
    QTest::mouseClick(canvas_.get(), Qt::LeftButton, Qt::ShiftModifier, inside({0, 0}));
    QCOMPARE(doc_->selection(), ObjectRefs({{1, 0}}));

    // A rubber band from the empty top left of band 0 over A and B, not reaching C.
    const QRectF body = canvas_->bandBody(0);
    const double k = canvas_->pixelsPerMm();
    drag(body.topLeft().toPoint() + QPoint(2, 2), (body.topLeft() + QPointF(60 * k, 15 * k)).toPoint());
    QCOMPARE(doc_->selection(), ObjectRefs({{0, 0}, {0, 1}}));
    QCOMPARE(doc_->undoStack()->count(), 0);
}

void tst_DesignCanvas::arrowKeysMoveAndResize()
{
    canvas_->setGridStep(2.5);
    doc_->select({{0, 0}});
    canvas_->setFocus();
    QTest::keyClick(canvas_.get(), Qt::Key_Right);
    QTest::keyClick(canvas_.get(), Qt::Key_Right);
    QTest::keyClick(canvas_.get(), Qt::Key_Down);
    QTest::keyClick(canvas_.get(), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(canvas_.get(), Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(rectOf(0, 0), QRectF(15, 7.4, 17.5, 5));
    // The run of moves is one edit, the resize another.
    QCOMPARE(doc_->undoStack()->count(), 3);
}

void tst_DesignCanvas::clickOnBandSelectsIt()
{
    doc_->select({{0, 0}});
    QTest::mouseClick(canvas_.get(), Qt::LeftButton, {}, canvas_->bandStrip(1).center().toPoint());
    QVERIFY(doc_->selection().isEmpty());
    QCOMPARE(doc_->currentBand(), 1);
}

VELMAR_TEST_MAIN(tst_DesignCanvas)
#include "tst_DesignCanvas.moc"
