#pragma once

#include <QString>

// The password that the clerk typed for the server the program opened, kept in memory
// only, for the server's own tools that the program runs for the same database (pg_dump),
// which get it through their environment. Empty when none was typed (a file, a server
// that did not ask, or ~/.pgpass).
class ServerLogin
{
public:
    static void keep(const QString &password);
    static void forget();
    static QString password();
};
