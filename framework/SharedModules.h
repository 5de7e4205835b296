#pragma once

#include <QString>

class Dataset;

// The shared queries that the record dialogs reach by component name among the
// modules created at start-up: the constants row qConst of DMSprav and the scratch
// query Query1 of DmSqlAdd.
class SharedModules
{
public:
    // The dataset named name of the module named module (case ignored), or null.
    static Dataset *dataset(const QString &module, const QString &name);
    static Dataset *qConst();
    // Throws std::runtime_error when the scratch-query module was not created.
    static Dataset *query1();
};
