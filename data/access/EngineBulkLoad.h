#pragma once

#include <QVariantList>

// Rows written into one table as fast as its engine takes them, for copying a whole
// store inside one transaction of the caller's. While they go in, the table's row
// triggers (the kept totals) do not fire: the copy brings the kept totals as they are
// and checks them against a recount at its end. Keys, checks and links are enforced as
// ever. Made by Engine::bulkLoad.
class EngineBulkLoad
{
public:
    virtual ~EngineBulkLoad();

    // One row, its values in the order of the columns given, in the storage classes
    // (null, qlonglong, double, QString). Throws SqlError.
    virtual void add(const QVariantList &row) = 0;
    // Writes what is still pending and lets the table's row triggers fire again. Throws
    // SqlError. Without it (a failed copy) the caller's rollback puts the triggers back.
    virtual void finish() = 0;
};
