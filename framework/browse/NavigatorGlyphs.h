#pragma once

#include <QIcon>

// The pictures of the list's command buttons, drawn in code so that they look the same
// on every desktop.
class NavigatorGlyphs
{
public:
    enum Glyph {
        New, Edit, Delete, Locate, Refresh,
        First, Prior, Next, Last, SetBookmark, GotoBookmark,
        Filter, Print, Template, Lock,
        RememberSource, TransferLinks, LinkInfo,
    };

    static QIcon icon(Glyph glyph);
};
