#pragma once

#include <QString>

// The program's texts break lines with CR, LF or both; on screen every such break is
// one line break, and breaks at the very end are dropped.
class MessageText
{
public:
    static QString forDisplay(const QString &text);
};
