#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The tables of a store as the program's built-in schema (data/schema.sql) makes them,
// read from the schema itself so that a new table or column is never left out of a copy.
class StoreTables
{
public:
    struct Table
    {
        QString name;          // as the file's schema spells it
        QStringList columns;   // the columns a row is written with (generated ones left out)
        QString key;           // the whole-number key column; empty for a table without one
        QString recountView;   // of a table of kept totals: the view that recounts it
    };

    // Every table, each after the tables its columns refer to, so that rows written in
    // this order never point at a row not yet written.
    static QList<Table> inCopyOrder();
};
