#pragma once

#include <QString>

class QWidget;

// How wide a window must be for the desktop to show its caption uncut: the caption as
// the title bar shows it (on X11 with the program's display name after a dash), in a
// bold title font, beside the window icon and the close box.
class CaptionWidth
{
public:
    static QString shownCaption(const QString &caption);
    static int of(const QString &caption, const QWidget *window);
};
