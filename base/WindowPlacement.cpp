/*
 * Sizes a window to its contents and centres it on its screen, or on the primary one.
 */
#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QStyle>
#include <QWidget>

void WindowPlacement::centreOnDesktop(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Must come first, as the position is computed from the window's size.
    window->adjustSize();
    const QRect frame = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window->size(),
                                            screen->availableGeometry());
    window->move(frame.topLeft());
}
