#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QDateTime;
class QProcessEnvironment;

// Copies of a store on a PostgreSQL server. The server's own tool makes them: pg_dump
// (Debian postgresql-client) writes an archive in its custom format, run with an argument
// list (no shell) and the password in its environment, never on its command line; the
// archive is then read through by pg_restore --list, as a file's copy is checked. Where
// this computer has no pg_dump, or one older than the server (which pg_dump refuses), and
// for every restore, the program says what the server's administrator and the schema's
// owner run instead: a live store that other workstations use is not replaced from a
// workstation.
class ServerBackup
{
public:
    struct Dump
    {
        QString program; // empty: no pg_dump on this computer
        int major = 0;   // its major version, 15 for 15.18
    };

    static Dump findDump();
    // The major version of a server's version number as libpq gives it (150018 → 15).
    static int majorOf(int serverVersion);
    // Why dump cannot copy a server of serverMajor; empty when it can.
    static QString whyNot(const Dump &dump, int serverMajor);

    // The archive of the database at address (no password in it) into target, checked.
    // tick is called while the tools run. Throws std::runtime_error with what they said.
    static void make(const Dump &dump, const QString &address, const QString &password, const QString &target,
                     const std::function<void()> &tick);

    // "velmar_2026-12-18_09-30-05.dump", after the database's name.
    static QString archiveName(const QString &address, const QDateTime &now);

    // What the administrator runs on the server to make the archive, after why.
    static QString dumpByAdministrator(const QString &address, const QString &why, const QDateTime &now);
    // What the server's administrator and the schema's owner run to restore an archive
    // into a new database: the administrator makes it for owner, the owner restores into it
    // and gives clerk (the workstations' role) its rights.
    static QString restoreByAdministrator(const QString &address, const QString &owner, const QString &clerk);

    // A text of these as rich text for a message box: its paragraphs wrapped, its commands
    // (the lines set off by four spaces) kept as they are, in a fixed-width font.
    static QString html(const QString &text);

private:
    static QString command(const QStringList &words);
    static QString databaseName(const QString &address);
    static QString addressAs(const QString &address, const QString &role, const QString &database);
    static QString quoted(const QString &word);
    // Runs program to its end; its standard output. Throws with its error output.
    static QByteArray run(const QString &program, const QStringList &arguments,
                          const QProcessEnvironment &environment, const std::function<void()> &tick);
};
