#pragma once

#include <QString>
#include <QVariantMap>

#include <string>
#include <string_view>

struct sqlite3;

// The SQL functions that the program's statements rely on, registered on every
// connection of the file engine: Year(d), Month(d), like(pattern, text[, escape]) and
// param(name), which answers from params.
namespace SqlFunctions {

void registerAll(sqlite3 *db, const QVariantMap *params);

// The match behind like: '%' any run of characters, '_' one character, escape
// (when not null) makes the next character literal; letter case is ignored for
// every alphabet.
bool likeMatch(const QString &pattern, const QString &text, QChar escape = QChar());

// The same with the pattern folded already (foldUtf8), on UTF-8 text, which is folded
// only as far as the match reads it.
bool likeMatchUtf8(std::u32string_view pattern, const unsigned char *text, int size, char32_t escape);
// Decodes UTF-8 into folded code points, reusing out's storage; a malformed byte gives U+FFFD.
void foldUtf8(const unsigned char *bytes, int size, std::u32string &out);

} // namespace SqlFunctions
