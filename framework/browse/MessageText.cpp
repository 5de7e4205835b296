/*
 * Replaces CRLF before lone CR, since otherwise one CRLF would become two breaks.
 */
#include "MessageText.h"

QString MessageText::forDisplay(const QString &text)
{
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    while (shown.endsWith(QLatin1Char('\n')))
        shown.chop(1);
    return shown;
}
