/*
 * Estimates the window width that a caption needs: of() measures the text from shownCaption() in
 * the window's own font made bold and adds a fixed allowance.
 */
#include "CaptionWidth.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QWidget>

namespace {

// The window icon, the close box and the title bar's margins.
constexpr int titleBarRoom = 96;

} // namespace

QString CaptionWidth::shownCaption(const QString &caption)
{
    const QString name = QGuiApplication::applicationDisplayName();
    // A caption that already ends with the name does not get it a second time.
    if (QGuiApplication::platformName() != QLatin1String("xcb") || name.isEmpty() || caption.endsWith(name))
        return caption;
    return caption.isEmpty() ? name : caption + QStringLiteral(" \u2014 ") + name;
}

int CaptionWidth::of(const QString &caption, const QWidget *window)
{
    QFont titleFont = window->font();
    titleFont.setBold(true);
    return QFontMetrics(titleFont).horizontalAdvance(shownCaption(caption)) + titleBarRoom;
}
