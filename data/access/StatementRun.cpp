/*
 * Ties one run of a statement to a scope: the constructor publishes and binds the dataset's
 * parameters, and end() undoes both.
 */
#include "StatementRun.h"

#include "Connection.h"
#include "Dataset.h"
#include "Parameter.h"
#include "Statement.h"

StatementRun::StatementRun(Connection &connection, Statement &statement, const Dataset &dataSet)
    : connection_(connection), statement_(statement)
{
    QVariantMap values;
    for (int i = 0; i < dataSet.paramCount(); ++i)
        values.insert(dataSet.param(i)->name(), dataSet.param(i)->boundValue());
    connection_.setStatementParams(values);
    try {
        // SQLite refuses to bind to a statement that has been stepped and not reset.
        statement_.reset();
        for (int i = 1; i <= statement_.parameterCount(); ++i) {
            const QString marker = statement_.parameterName(i);
            // Drops the prefix, so ":Name" looks up "Name"; a nameless marker finds no parameter
            // and binds null.
            const Parameter *param = marker.size() > 1 ? dataSet.findParam(marker.mid(1)) : nullptr;
            statement_.bind(i, param ? param->boundValue() : QVariant());
        }
    } catch (...) {
        // The destructor does not run when the constructor throws.
        end();
        throw;
    }
}

StatementRun::~StatementRun()
{
    end();
}

bool StatementRun::step()
{
    return statement_.step();
}

void StatementRun::end()
{
    statement_.reset();
    connection_.setStatementParams({});
}
