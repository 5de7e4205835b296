/*
 * Builds a small fixed-size window around a progress bar, publishes it through a global pointer
 * and centres it each time it is shown.
 */
#include "TFormProgressBar.h"

#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>

TFormProgressBar *FormProgressBar = nullptr;

TFormProgressBar::TFormProgressBar(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormProgressBar"));
    setFixedSize(510, 24);
    PB = new QProgressBar(this);
    PB->setObjectName(QStringLiteral("PB"));
    PB->setGeometry(4, 4, 501, 16);
    PB->setRange(0, 100);
    PB->setTextVisible(false);
    FormProgressBar = this;
}

TFormProgressBar::~TFormProgressBar()
{
    if (FormProgressBar == this)
        FormProgressBar = nullptr;
}

void TFormProgressBar::showEvent(QShowEvent *event)
{
    // Subtracting the window's own centre gives its top-left corner: on an area 1920 wide starting
    // at 0, x is 959 - 254 = 705.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QWidget::showEvent(event);
}
