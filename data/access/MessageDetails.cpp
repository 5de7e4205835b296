/*
 * Packs a message and its details into one string and splits it again at the first mark; blank
 * details add no mark, so the text stays unchanged.
 */
#include "MessageDetails.h"

QString MessageDetails::joined(const QString &text, const QString &details)
{
    const QString trimmed = details.trimmed();
    return trimmed.isEmpty() ? text : text + mark + trimmed;
}

QString MessageDetails::text(const QString &message)
{
    const qsizetype at = message.indexOf(mark);
    return at < 0 ? message : message.left(at);
}

QString MessageDetails::details(const QString &message)
{
    const qsizetype at = message.indexOf(mark);
    return at < 0 ? QString() : message.mid(at + 1);
}
