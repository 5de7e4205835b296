#pragma once

#include <QString>

class Engine;

// Makes new stores from the program's schema: database files (data/schema.sql) and
// databases on a PostgreSQL server (data/postgresql/).
class DatabaseFactory
{
public:
    // The schema's text, as built into the program.
    static QString schemaSql();

    // Makes an empty database at path. Refuses (std::runtime_error) when the file
    // exists, so that no store is ever overwritten.
    static void createEmpty(const QString &path);

    // Makes the program's schema (data/postgresql/functions.sql and schema.sql) in the
    // empty database at a postgresql:// address, in one transaction, with the schema
    // version in its table schemaversion. Refuses (SqlError) a
    // database that has tables already, so that no store is ever overwritten.
    static void createOnServer(const QString &address);
    // The same inside the transaction that the caller has open on engine (a server's),
    // so that a copy of a store into a new database commits or leaves nothing.
    static void createOnServer(Engine &engine);

    // Gives role the rights the program needs on the store at a postgresql:// address
    // (data/postgresql/rights.sql): its rows read and written, but no change to its
    // schema. Run as the schema's owner; throws SqlError.
    static void grantProgramRights(const QString &address, const QString &role);
};
