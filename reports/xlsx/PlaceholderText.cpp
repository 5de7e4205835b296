/*
 * Cuts a cell's text into parts in one pass from left to right. At each opening bracket it tries
 * to read a whole placeholder and otherwise takes the bracket as literal text, so the parts joined
 * in order give the original text.
 */
#include "PlaceholderText.h"

namespace {

bool isNameStart(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
           || c == QLatin1Char('_');
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

// A name from position i; its end, or i when there is none.
qsizetype nameEnd(const QString &text, qsizetype i)
{
    // Returning i itself tells the caller that no name starts here.
    if (i >= text.size() || !isNameStart(text[i]))
        return i;
    while (i < text.size() && isNameChar(text[i]))
        ++i;
    return i;
}

} // namespace

PlaceholderText::PlaceholderText(const QString &text)
{
    QString literal;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != QLatin1Char('[')) {
            literal += text[i++];
            continue;
        }
        const qsizetype aliasEnd = nameEnd(text, i + 1);
        qsizetype end = aliasEnd;
        QString field;
        if (aliasEnd > i + 1 && end < text.size() && text[end] == QLatin1Char('.')) {
            end = nameEnd(text, aliasEnd + 1);
            field = text.mid(aliasEnd + 1, end - aliasEnd - 1);
            // After "[a." without a field, end goes back to the point; the check for "]" then
            // fails and the bracket stays literal.
            if (field.isEmpty())
                end = aliasEnd;
        }
        const bool closed = aliasEnd > i + 1 && end < text.size() && text[end] == QLatin1Char(']')
                            && (field.isEmpty() == (end == aliasEnd));
        if (!closed) {
            // Only the bracket is taken, so a placeholder may begin right after it: "[[a]" gives
            // the literal "[" and the placeholder "[a]".
            literal += text[i++];
            continue;
        }
        // Literal text gathered so far goes in first, which keeps the order.
        if (!literal.isEmpty())
            parts_.append({literal, {}, {}, false});
        literal.clear();
        parts_.append({text.mid(i, end + 1 - i), text.mid(i + 1, aliasEnd - i - 1), field, true});
        hasPlaceholder_ = true;
        i = end + 1;
    }
    if (!literal.isEmpty())
        parts_.append({literal, {}, {}, false});
}
