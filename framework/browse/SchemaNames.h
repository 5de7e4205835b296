#pragma once

#include <QString>

class Connection;

// Names of tables, saved queries and columns that come from data (the rows of the
// References table) before they go into a statement: each must name a real object of
// the open database, and goes in quoted as an identifier. Ids go in as bare integers,
// and only when they are integers.
class SchemaNames
{
public:
    // A table of the database; with views allowed, a saved query too.
    static bool isTable(Connection *connection, const QString &name, bool viewsToo = false);
    // A column of that table or saved query.
    static bool hasColumn(Connection *connection, const QString &table, const QString &column);
    // [name], with any ] inside doubled.
    static QString quoted(const QString &name);
    // The id as a bare integer, or an empty text when it is no integer.
    static QString bareId(const QString &id);
};
