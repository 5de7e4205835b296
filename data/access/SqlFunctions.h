#pragma once

#include <QString>

struct sqlite3;
class Connection;

// The SQL functions that the program's statements rely on, registered on every
// connection: Year(d), Month(d), like(pattern, text[, escape]) and param(name).
namespace SqlFunctions {

void registerAll(sqlite3 *db, Connection *connection);

// The match behind like: '%' any run of characters, '_' one character, escape
// (when not null) makes the next character literal; letter case is ignored for
// every alphabet.
bool likeMatch(const QString &pattern, const QString &text, QChar escape = QChar());

} // namespace SqlFunctions
