#include "UnsyncedDatabases.h"

#include <sqlite3.h>

namespace {

// Runs on every new connection, as an automatically loaded extension does. A file that
// is no database refuses the pragma; its error is cleared (opening reports the last one),
// so that the program meets such a file as it would without this.
int withoutSync(sqlite3 *db, char **, const sqlite3_api_routines *)
{
    if (sqlite3_exec(db, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(db, "SELECT 1", nullptr, nullptr, nullptr);
    return SQLITE_OK;
}

} // namespace

void UnsyncedDatabases::install()
{
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(withoutSync));
}
