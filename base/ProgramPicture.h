#pragma once

#include <QPixmap>
#include <QSize>

class QPainter;
class QRectF;

// The program's picture: a price tag on the store's colours, drawn rather than
// loaded so that it scales to any frame (splash window, About, window icon).
class ProgramPicture
{
public:
    static QPixmap pixmap(const QSize &size);
    static void paint(QPainter &painter, const QRectF &frame);

private:
    static void paintBackground(QPainter &painter, const QRectF &frame);
    static void paintTag(QPainter &painter, const QRectF &frame);
    static void paintName(QPainter &painter, const QRectF &frame);
};
