#pragma once

#include <QDateTime>
#include <QString>

// Brings a database file of an older version of the program to the version of the
// built-in schema (PRAGMA user_version); a database on a server (a postgresql://
// address) the same way by its own steps, with its version in the schema's table
// schemaversion (PgEngine::storedSchemaVersion). A server store is made at version 3 or
// later: an older one is refused ("Не удалось обновить…"), one of a newer version with
// the file's message; its upgrade takes no copy (the transaction keeps it whole) and is
// run by the schema's owner (velmar-dbtool --upgrade).
//
// The upgrade of a file first takes a checked copy of it (DatabaseBackup) into its
// archive folder, then runs in one transaction. When a step changes the file's tables: the
// views, triggers and indexes are dropped, every table is rebuilt from the built-in
// schema's definition with its rows (so that new CHECKs and generated columns apply), the
// ordered steps move whatever data a version needs moved, the views, triggers and indexes
// are made anew, the kept totals are recounted and foreign keys are checked; then (or at
// once, when no step changes a table) user_version is written. Any failure rolls the whole
// transaction back: the file stays at its old version, untouched, and the copy stays in
// the archive. Failures are thrown as std::runtime_error with a Russian message.
class SchemaUpgrade
{
public:
    // The version that the built-in schema makes.
    static int currentVersion();
    // The version of the file at path, or of the database at a server's address; throws
    // when it is not a database or the server cannot be reached.
    static int version(const QString &path);

    // Upgrades the file at path when it is older; refuses a file of a newer version.
    // Returns the path of the copy taken before the upgrade, or an empty text when
    // the file was already current.
    static QString upgrade(const QString &path, const QDateTime &now);

    // As upgrade(), but leaves alone a file that is missing, is no database or carries
    // no version (0): opening the file refuses those with its own message.
    static QString upgradeIfOlder(const QString &path, const QDateTime &now);

    // The message that refuses a file made by a newer version of the program.
    static QString newerFileMessage(int fileVersion, int programVersion);
};
