#pragma once

#include <QString>

// A server's address as the program takes it: a libpq connection URI
// ("postgresql://user@host/base", "postgresql:///base?host=/run/postgresql").
class PgAddress
{
public:
    // Whether target names a server rather than a database file.
    static bool isServer(const QString &target);
    // The address with any password taken out, for messages and logs: a password is
    // never shown.
    static QString shown(const QString &address);
};
