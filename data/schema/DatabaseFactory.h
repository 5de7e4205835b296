#pragma once

#include <QString>

// Makes new database files from the program's schema (data/schema.sql).
class DatabaseFactory
{
public:
    // The schema's text, as built into the program.
    static QString schemaSql();

    // Makes an empty database at path. Refuses (std::runtime_error) when the file
    // exists, so that no store is ever overwritten.
    static void createEmpty(const QString &path);
};
