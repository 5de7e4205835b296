#pragma once

#include <QString>

// A message for the user may carry details: what an engine or a library said in its own
// words, useful to whoever supports the program. They travel inside the message's text,
// after a mark of their own, and a message box shows them under its details button,
// never in its main text.
class MessageDetails
{
public:
    // The text with the details after the mark; the text alone when there are none.
    static QString joined(const QString &text, const QString &details);
    // The message without its details.
    static QString text(const QString &message);
    // The details; empty when the message has none.
    static QString details(const QString &message);

private:
    static constexpr QChar mark = QChar(0x1E); // the record separator of ASCII
};
