#pragma once

#include <QString>

class TIniFile;

// A database on a PostgreSQL server as the choice of database takes it: the server's
// address and port, the database, the user and, where the server's certificate is to be
// checked, the root certificate that signed it. Kept in the settings file beside the
// program, section "Server"; a password is never part of it.
class ServerChoice
{
public:
    QString host;            // empty: the server on this computer, through its socket
    QString port;            // empty: 5432
    QString database;
    QString user;            // empty: the user logged in to the computer
    QString rootCertificate; // empty: encrypted when the server offers it, not checked

    // The libpq address: every value percent-encoded in the query, so that nothing typed
    // can change what the address says. With a root certificate the connection is
    // encrypted and the server's certificate and name are checked (verify-full),
    // without one it is encrypted whenever the server offers it (prefer).
    QString address() const;
    // "clerk@shop:5432/velmar", for titles and messages.
    QString shown() const;

    // The choice kept in ini (empty fields when none), and whether the last start
    // opened the server rather than a file.
    static ServerChoice read(const TIniFile &ini);
    static bool chosenLastTime(const TIniFile &ini);
    void write(TIniFile &ini) const;
    static void writeChosen(TIniFile &ini, bool server);

    // Seconds to wait for a server that does not answer.
    static constexpr int connectTimeoutSeconds = 10;
};
