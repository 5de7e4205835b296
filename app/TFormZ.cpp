/*
 * Assembles a small splash window, a picture above a caption strip, and puts it on the screen
 * without waiting for the event loop. The constructor only builds the widgets; showNow() places
 * the window, shows it and forces the painting.
 */
#include "TFormZ.h"

#include "ProgramPicture.h"
#include "WindowPlacement.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int captionHeight = 26;

} // namespace

TFormZ::TFormZ(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormZ"));
    setFixedSize(pictureWidth, pictureHeight);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The picture gets what the caption strip leaves: 319 - 26 = 293 pixels of height.
    Image1->setPixmap(ProgramPicture::pixmap(QSize(pictureWidth, pictureHeight - captionHeight)));

    Caption = new QLabel(QStringLiteral("Комиссионная торговля"), this);
    Caption->setObjectName(QStringLiteral("Caption"));
    Caption->setAlignment(Qt::AlignCenter);
    Caption->setFixedHeight(captionHeight);
    Caption->setStyleSheet(QStringLiteral("QLabel { background: white; color: blue; font-weight: bold; }"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Image1);
    layout->addWidget(Caption);
}

void TFormZ::showNow()
{
    WindowPlacement::centreOnDesktop(this);
    show();
    // show() alone would leave the painting to a later turn of the event loop.
    repaint();
    QCoreApplication::processEvents();
}
