#pragma once

#include <QString>

class Dataset;

// Moving every reference to one record (the source) onto another record of the same
// table (the target), as the rows of the References table describe them: one row per
// dependent table and column. The updates run one by one through the scratch query
// Query1, without a transaction; a failure stops them and leaves the earlier ones done.
class ReferenceTransfer
{
public:
    // qReferences of the data module, or null.
    static Dataset *references();
    // Narrows qReferences to the rows of the master table and stands on the first.
    static void FilterReferences(const QString &tableName);
    // Runs the updates for every row of the master table and tells the user the outcome.
    static void TransferReferences(const QString &tableName, const QString &sourceId, const QString &targetId);

private:
    // The three lines that move one dependent table's references.
    static QStringList updateStatement(const QString &detail, const QString &idMaster, const QString &sourceId,
                                       const QString &targetId);
    static void runUpdates(Dataset *query, const QString &sourceId, const QString &targetId);
    static void checkNames(Dataset *query, const QString &detail, const QString &idMaster);
};
