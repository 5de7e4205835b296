/*
 * Draws the picture in fractions of the frame, so one set of proportions serves every size. pixmap
 * hands paint a cleared canvas, and paint lays down the background, the tag and the name in that
 * order, each over the last. The helpers change pen, brush and font freely, because paint saves
 * the caller's painter state and restores it.
 */
#include "ProgramPicture.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

namespace {

const QColor deepBlue(22, 62, 120);
const QColor seaBlue(46, 120, 190);
const QColor cream(250, 244, 224);
const QColor gold(214, 170, 60);

} // namespace

QPixmap ProgramPicture::pixmap(const QSize &size)
{
    QPixmap picture(size);
    // A new pixmap's pixels are undefined until it is filled.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    paint(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return picture;
}

void ProgramPicture::paint(QPainter &painter, const QRectF &frame)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintBackground(painter, frame);
    paintTag(painter, frame);
    paintName(painter, frame);
    painter.restore();
}

void ProgramPicture::paintBackground(QPainter &painter, const QRectF &frame)
{
    QLinearGradient gradient(frame.topLeft(), frame.bottomRight());
    gradient.setColorAt(0, seaBlue);
    gradient.setColorAt(1, deepBlue);
    painter.fillRect(frame, gradient);
}

// A tag hanging on its string, turned a little, with a rouble sign on it.
void ProgramPicture::paintTag(QPainter &painter, const QRectF &frame)
{
    // The unit for all of the tag's measures: a 400 by 300 frame gives min(400, 186) = 186.
    const qreal side = qMin(frame.width(), frame.height() * 0.62);
    const QPointF centre(frame.center().x(), frame.top() + frame.height() * 0.40);
    const QRectF body(-side * 0.30, -side * 0.22, side * 0.60, side * 0.62);

    painter.save();
    // Moving before rotating turns the tag about its own origin; the other order would swing it
    // around the frame's.
    painter.translate(centre);
    painter.rotate(-12);

    QPainterPath tag;
    tag.moveTo(body.left() + body.width() / 2, body.top() - side * 0.16);
    tag.lineTo(body.right(), body.top());
    tag.lineTo(body.right(), body.bottom());
    tag.lineTo(body.left(), body.bottom());
    tag.lineTo(body.left(), body.top());
    tag.closeSubpath();
    // The lower bound keeps the outline visible on an icon: a side of 20 would give a width of
    // 0.4.
    painter.setPen(QPen(gold, qMax<qreal>(1.5, side * 0.02)));
    painter.setBrush(cream);
    painter.drawPath(tag);

    const QPointF hole(0, body.top() - side * 0.02);
    const qreal holeRadius = side * 0.035;
    painter.setBrush(deepBlue);
    painter.drawEllipse(hole, holeRadius, holeRadius);
    painter.setPen(QPen(gold, qMax<qreal>(1.0, side * 0.012)));
    // The string leaves the tag upwards: with a side of 100 it runs from (0, -24) to (10, -62).
    painter.drawLine(hole, QPointF(side * 0.10, body.top() - side * 0.40));

    QFont sign(QStringLiteral("DejaVu Serif"));
    sign.setBold(true);
    // Truncation could reach 0 in a tiny frame, and a pixel size must be positive.
    sign.setPixelSize(qMax(8, int(side * 0.30)));
    painter.setFont(sign);
    painter.setPen(deepBlue);
    painter.drawText(body.adjusted(0, side * 0.06, 0, 0), Qt::AlignCenter, QStringLiteral("₽"));
    painter.restore();
}

void ProgramPicture::paintName(QPainter &painter, const QRectF &frame)
{
    if (frame.height() < 64)
        return; // a window icon has no room for the name
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(qMax(8, int(frame.width() * 0.13)));
    font.setLetterSpacing(QFont::PercentageSpacing, 110);
    painter.setFont(font);
    painter.setPen(cream);
    // In a frame 300 high the band runs from 216 to 264, below the tag.
    const QRectF band(frame.left(), frame.top() + frame.height() * 0.72, frame.width(),
                      frame.height() * 0.16);
    painter.drawText(band, Qt::AlignCenter, QStringLiteral("ВЕЛМАР"));
}
