#pragma once

#include "SharedQuery.h"

class Connection;
class Dataset;

// The shared modules as the windows reach them, among the components created at
// start-up: the queries and the connection of DMSprav, and the scratch query Query1 of
// DmSqlAdd. A query is named from the module's own table, so a window cannot ask for
// one the module does not have.
class SharedModules
{
public:
    // The query of DMSprav; null when the module was not created.
    static Dataset *dataset(SharedQuery::Name query);
    static Dataset *qConst();
    // DMSprav's ADOConnection1; null when the module was not created.
    static Connection *connection();
    // Throws std::runtime_error when the scratch-query module was not created.
    static Dataset *query1();
    // The scratch query; null when its module was not created.
    static Dataset *findQuery1();

private:
    static Dataset *dataset(const char *module, const QString &name);
};
