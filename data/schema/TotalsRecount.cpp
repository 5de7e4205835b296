/*
 * Picks the recount that suits the store, FileRecount on a raw SQLite handle or ServerRecount on a
 * connection without one, and gives callers of run() a single error type.
 */
#include "TotalsRecount.h"

#include "Connection.h"
#include "FileRecount.h"
#include "ServerRecount.h"
#include "SqlError.h"

#include <stdexcept>

int TotalsRecount::run(Connection &connection)
{
    return run(connection, Progress()).differed;
}

TotalsRecount::Outcome TotalsRecount::run(Connection &connection, const Progress &progress, int keysPerStep)
{
    if (!connection.isOpen())
        throw SqlError(QStringLiteral("Нет соединения с базой данных."));
    if (!connection.handle())
        return ServerRecount(connection, progress, keysPerStep).run();
    try {
        return runOnFile(connection.handle(), progress, keysPerStep);
    } catch (const SqlError &) {
        // Rethrown untouched, because the handler below would keep only its text.
        throw;
    } catch (const std::runtime_error &error) {
        throw SqlError(QString::fromUtf8(error.what()));
    }
}

int TotalsRecount::runOnFile(sqlite3 *db)
{
    return runOnFile(db, Progress()).differed;
}

TotalsRecount::Outcome TotalsRecount::runOnFile(sqlite3 *db, const Progress &progress, int keysPerStep)
{
    // Errors leave here unconverted; run() above wraps them.
    return FileRecount(db, progress, keysPerStep).run();
}
