/*
 * Draws each button picture with vector calls on a transparent square and keeps the finished icon
 * for later requests. The helpers draw shapes that several pictures share, and one switch puts
 * them together. Pen and brush stay set on the painter from one shape to the next, so a step that
 * needs other ones must set them, and later shapes cover earlier ones.
 */
#include "NavigatorGlyphs.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// The coordinates below are written for this size; a change here would crop the pictures or leave
// a margin, not scale them.
constexpr int side = 16;

const QColor ink(40, 40, 40);
const QColor green(0, 140, 0);
const QColor red(200, 0, 0);
const QColor blue(0, 70, 190);
const QColor paper(255, 255, 255);

QPainterPath triangle(QPointF a, QPointF b, QPointF c)
{
    QPainterPath path;
    path.moveTo(a);
    path.lineTo(b);
    path.lineTo(c);
    path.closeSubpath();
    return path;
}

void drawSheet(QPainter &p)
{
    // Half coordinates centre a one-pixel pen on whole pixels: the left edge at 3.5 covers 3 to 4
    // and stays sharp under antialiasing.
    p.setPen(QPen(ink, 1));
    p.setBrush(paper);
    p.drawRect(QRectF(3.5, 1.5, 9, 13));
}

// The pencil runs up and to the right from its tip: for a tip at (6, 13) the shaft goes from (7.5,
// 11.5) to (13, 6), and the dark point fills the gap.
void drawPencil(QPainter &p, QPointF tip)
{
    p.setPen(QPen(QColor(150, 90, 0), 2.2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(tip + QPointF(1.5, -1.5), tip + QPointF(7, -7));
    p.setPen(QPen(ink, 1.2));
    p.drawLine(tip, tip + QPointF(1.5, -1.5));
}

// The given y is the point of the arrow, and its base lies 6 lower; drawArrowDown mirrors this
// with the base 6 higher.
void drawArrowUp(QPainter &p, double top)
{
    p.fillPath(triangle({8, top}, {13, top + 6}, {3, top + 6}), blue);
}

void drawArrowDown(QPainter &p, double bottom)
{
    p.fillPath(triangle({8, bottom}, {13, bottom - 6}, {3, bottom - 6}), blue);
}

void drawBar(QPainter &p, double y)
{
    p.fillRect(QRectF(3, y, 10, 2), blue);
}

// The point at (7.5, 10.5) cuts the notch between the two tails, which end at 14.
void drawRibbon(QPainter &p)
{
    QPainterPath ribbon;
    ribbon.moveTo(4, 1.5);
    ribbon.lineTo(11, 1.5);
    ribbon.lineTo(11, 14);
    ribbon.lineTo(7.5, 10.5);
    ribbon.lineTo(4, 14);
    ribbon.closeSubpath();
    p.setPen(QPen(ink, 1));
    p.setBrush(QColor(230, 60, 60));
    p.drawPath(ribbon);
}

void draw(QPainter &p, NavigatorGlyphs::Glyph glyph)
{
    switch (glyph) {
    case NavigatorGlyphs::New:
        drawSheet(p);
        // The two bars cross at (12, 8) to form a plus over the sheet's right edge.
        p.fillRect(QRectF(9, 7, 6, 2), green);
        p.fillRect(QRectF(11, 5, 2, 6), green);
        break;
    case NavigatorGlyphs::Edit:
        drawSheet(p);
        drawPencil(p, {6, 13});
        break;
    case NavigatorGlyphs::Delete:
        drawSheet(p);
        p.setPen(QPen(red, 2.2));
        p.drawLine(QPointF(6, 6), QPointF(13, 13));
        p.drawLine(QPointF(13, 6), QPointF(6, 13));
        break;
    case NavigatorGlyphs::Locate:
        p.setPen(QPen(ink, 1.6));
        p.setBrush(QColor(200, 230, 255));
        p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
        p.setPen(QPen(ink, 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 10), QPointF(14, 14));
        break;
    case NavigatorGlyphs::Refresh: {
        p.setPen(QPen(green, 2));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // The arc starts at 30 degrees and sweeps 280 to end at 310, which leaves a gap of 80 on
        // the right; the arrowhead covers the upper end.
        p.drawArc(QRectF(2.5, 2.5, 11, 11), 30 * 16, 280 * 16);
        p.fillPath(triangle({15, 2}, {15, 8.5}, {9.5, 6}), green);
        break;
    }
    case NavigatorGlyphs::First:
        // The bar fills y 3 to 5 and the arrow 6 to 12. Last is the mirror image, with the arrow
        // from 4 to 10 and the bar from 11 to 13.
        drawBar(p, 3);
        drawArrowUp(p, 6);
        break;
    case NavigatorGlyphs::Prior:
        drawArrowUp(p, 5);
        break;
    case NavigatorGlyphs::Next:
        drawArrowDown(p, 11);
        break;
    case NavigatorGlyphs::Last:
        drawArrowDown(p, 10);
        drawBar(p, 11);
        break;
    case NavigatorGlyphs::SetBookmark:
        drawRibbon(p);
        break;
    case NavigatorGlyphs::GotoBookmark:
        drawRibbon(p);
        p.setPen(QPen(blue, 1.8));
        p.drawLine(QPointF(8, 6), QPointF(14.5, 6));
        // The head reaches 15.5, past the end of the line at 14.5, so the line's blunt end is
        // hidden inside it.
        p.fillPath(triangle({15.5, 6}, {12, 2.5}, {12, 9.5}), blue);
        break;
    case NavigatorGlyphs::Filter: {
        QPainterPath funnel;
        funnel.moveTo(2, 2.5);
        funnel.lineTo(14, 2.5);
        funnel.lineTo(9.5, 8);
        funnel.lineTo(9.5, 14);
        funnel.lineTo(6.5, 12.5);
        funnel.lineTo(6.5, 8);
        funnel.closeSubpath();
        p.setPen(QPen(ink, 1));
        p.setBrush(QColor(255, 210, 60));
        p.drawPath(funnel);
        break;
    }
    case NavigatorGlyphs::Print:
        p.setPen(QPen(ink, 1));
        p.setBrush(paper);
        // Back to front: the sheet going in, the body over it, then the sheet coming out over the
        // body.
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(170, 170, 170));
        p.drawRect(QRectF(1.5, 6.5, 13, 6));
        p.setBrush(paper);
        p.drawRect(QRectF(4.5, 10.5, 7, 4));
        p.fillRect(QRectF(12, 8, 1.5, 1.5), green);
        break;
    case NavigatorGlyphs::Template:
        drawSheet(p);
        p.setPen(QPen(ink, 1));
        // Three lines, at 4.5, 7 and 9.5; the next value, 12, ends the loop.
        for (double y = 4.5; y < 12; y += 2.5)
            p.drawLine(QPointF(5.5, y), QPointF(10.5, y));
        drawPencil(p, {8, 15});
        break;
    case NavigatorGlyphs::Lock:
        p.setPen(QPen(ink, 1.8));
        p.setBrush(Qt::NoBrush);
        // The upper half of an ellipse ends at y 6 on both sides, and the two short lines carry it
        // down to the body's top at 7.5.
        p.drawArc(QRectF(4.5, 1.5, 7, 9), 0, 180 * 16);
        p.drawLine(QPointF(4.5, 6), QPointF(4.5, 7.5));
        p.drawLine(QPointF(11.5, 6), QPointF(11.5, 7.5));
        p.setPen(QPen(ink, 1));
        p.setBrush(QColor(220, 170, 30));
        p.drawRect(QRectF(2.5, 7.5, 11, 7));
        break;
    case NavigatorGlyphs::RememberSource:
        p.setPen(QPen(ink, 1));
        p.setBrush(QColor(255, 240, 150));
        p.drawRect(QRectF(1.5, 3.5, 13, 9));
        p.setPen(QPen(red, 2));
        p.drawEllipse(QPointF(8, 8), 2.5, 2.5);
        break;
    case NavigatorGlyphs::TransferLinks:
        p.setPen(QPen(ink, 1));
        p.setBrush(QColor(255, 240, 150));
        p.drawRect(QRectF(0.5, 1.5, 6, 5));
        p.setBrush(QColor(200, 240, 200));
        p.drawRect(QRectF(9.5, 9.5, 6, 5));
        p.setPen(QPen(blue, 1.6));
        p.drawLine(QPointF(4, 7), QPointF(9.5, 12));
        p.fillPath(triangle({10.5, 13}, {10.5, 8.5}, {6, 12.5}), blue);
        break;
    case NavigatorGlyphs::LinkInfo:
        p.setPen(Qt::NoPen);
        p.setBrush(blue);
        p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
        p.fillRect(QRectF(7, 7, 2, 5), paper);
        p.fillRect(QRectF(7, 4, 2, 2), paper);
        break;
    }
}

} // namespace

// Each picture is drawn on its first request and copied from the table afterwards. A QPixmap needs
// the running GUI application, so the first call must come after that is created, and calls belong
// on its thread.
QIcon NavigatorGlyphs::icon(Glyph glyph)
{
    static QHash<int, QIcon> made;
    auto found = made.find(glyph);
    if (found != made.end())
        return *found;
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter, glyph);
    // Painting has to end before the pixmap is handed to the icon, as the painter still holds it
    // until then.
    painter.end();
    return *made.insert(glyph, QIcon(pixmap));
}
