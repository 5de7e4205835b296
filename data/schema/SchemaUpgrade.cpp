#include "SchemaUpgrade.h"

#include "DatabaseBackup.h"
#include "DatabaseFactory.h"
#include "PgAddress.h"
#include "PgEngine.h"
#include "SqlError.h"
#include "SqliteHandle.h"
#include "EngineStatement.h"
#include "MessageDetails.h"
#include "TotalsRecount.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

#include <sqlite3.h>

#include <stdexcept>

namespace {

// The ordered steps of a file. Each names the version it makes, whether the file's tables
// change (then every table is rebuilt from the built-in schema) and the statements that move
// data between versions; they run after the new tables exist and while the old ones are
// still there as "old_<name>". Rows of a table kept under its name move by themselves.
struct Step
{
    int version;
    bool rebuildsTables;
    const char *sql;
};

const Step steps[] = {
    // Version 2: CHECKs for 32-bit numbers and money, the year column of the markdown
    // acts with their numbers unique within a year. The rows move unchanged.
    {2, true, ""},
    // Version 3: the payouts to consignors (Vyplata), the commission of each article's
    // sales in TovarSum and the consignors' settlement FizSum, both counted by the
    // recount at the end. The payouts' link joins the links of the file.
    {3, true,
     "INSERT INTO \"old_References\" (Master, Detail, DetailRus, DetailSQL, Id_Master) "
     "SELECT 'Fiz', 'Vyplata', 'Выплаты комитентам', 'qVyplata', 'Id_Fiz' WHERE NOT EXISTS "
     "(SELECT 1 FROM \"old_References\" WHERE Detail = 'Vyplata' AND Id_Master = 'Id_Fiz')"},
    // Version 4: a server's store keeps its version in a table; a file keeps it in its
    // header, so its tables stay those of version 3 and only user_version changes.
    {4, false, ""},
};

// The ordered steps of a database on a server, each run in the upgrade's transaction in
// the server's dialect, before the new version is written into schemaversion.
struct ServerStep
{
    int version;
    const char *sql;
};

const ServerStep serverSteps[] = {
    // The program made its first server stores at version 3: none leads there.
    {3, nullptr},
    // Version 4: the version moves from the database's setting velmar.schema_version (a
    // superuser's to set, and lost by pg_dump and pg_restore) into a table of the schema.
    // The roles that read the store (the workstations') read the version and write nothing
    // there, whatever the owner's default privileges gave them on the new table. The old
    // setting goes where this role may remove it; elsewhere it stays, unread.
    {4, R"sql(
CREATE TABLE schemaversion (
    version integer NOT NULL CHECK (version > 0)
);
CREATE UNIQUE INDEX schemaversion_one_row ON schemaversion ((true));
INSERT INTO schemaversion (version) VALUES (3);
DO $$
DECLARE
    reader text;
BEGIN
    FOR reader IN SELECT DISTINCT a.grantee::regrole::text FROM pg_class c, aclexplode(c.relacl) a
                  WHERE c.oid = 'schemaversion'::regclass AND a.grantee NOT IN (0, c.relowner) LOOP
        EXECUTE format('REVOKE ALL ON schemaversion FROM %s', reader);
    END LOOP;
    FOR reader IN SELECT DISTINCT a.grantee::regrole::text FROM pg_class c, aclexplode(c.relacl) a
                  WHERE c.oid = 'const'::regclass AND a.privilege_type = 'SELECT'
                    AND a.grantee NOT IN (0, c.relowner) LOOP
        EXECUTE format('GRANT SELECT ON schemaversion TO %s', reader);
    END LOOP;
    BEGIN
        EXECUTE format('ALTER DATABASE %I RESET velmar.schema_version', current_database());
    EXCEPTION WHEN insufficient_privilege THEN
        NULL;
    END;
END $$;
)sql"},
};

struct SchemaObject
{
    QString type;
    QString name;
    QString sql;
};

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

QString quoted(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\""))
           + QLatin1Char('"');
}

QStringList column(SqliteHandle &db, const QString &sql, int index = 0)
{
    sqlite3_stmt *statement = db.prepare(sql);
    QStringList values;
    while (sqlite3_step(statement) == SQLITE_ROW)
        values << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, index)));
    sqlite3_finalize(statement);
    return values;
}

int intValue(SqliteHandle &db, const QString &sql)
{
    sqlite3_stmt *statement = db.prepare(sql);
    const int value = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : 0;
    sqlite3_finalize(statement);
    return value;
}

// The tables, indexes, views and triggers of the built-in schema in the order it makes them.
QList<SchemaObject> builtInSchema()
{
    SqliteHandle memory(QStringLiteral(":memory:"), true);
    memory.exec(DatabaseFactory::schemaSql());
    sqlite3_stmt *statement = memory.prepare(QStringLiteral(
        "SELECT type, name, sql FROM sqlite_schema WHERE sql IS NOT NULL "
        "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
    QList<SchemaObject> objects;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const auto text = [&](int i) {
            return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, i)));
        };
        objects.append({text(0), text(1), text(2)});
    }
    sqlite3_finalize(statement);
    return objects;
}

// The columns of a table that hold stored values (generated ones left out).
QStringList storedColumns(SqliteHandle &db, const QString &table)
{
    sqlite3_stmt *statement = db.prepare(QStringLiteral("PRAGMA table_xinfo(%1)").arg(quoted(table)));
    QStringList names;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        if (sqlite3_column_int(statement, 6) == 0)
            names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 1)));
    }
    sqlite3_finalize(statement);
    return names;
}

void dropDerivedObjects(SqliteHandle &db)
{
    for (const char *type : {"trigger", "view", "index"}) {
        const QStringList names = column(db, QStringLiteral(
            "SELECT name FROM sqlite_schema WHERE type = '%1' AND sql IS NOT NULL").arg(QLatin1String(type)));
        for (const QString &name : names)
            db.exec(QStringLiteral("DROP %1 %2").arg(QString::fromLatin1(type).toUpper(), quoted(name)));
    }
}

void moveRows(SqliteHandle &db, const QString &table)
{
    const QStringList oldColumns = storedColumns(db, QStringLiteral("old_") + table);
    QStringList shared;
    for (const QString &name : storedColumns(db, table)) {
        if (oldColumns.contains(name, Qt::CaseInsensitive))
            shared << quoted(name);
    }
    const QString list = shared.join(QStringLiteral(", "));
    db.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                .arg(quoted(table), list, quoted(QStringLiteral("old_") + table)));
}

void rebuild(SqliteHandle &db, int fromVersion)
{
    const QList<SchemaObject> schema = builtInSchema();
    dropDerivedObjects(db);
    const QStringList oldTables = column(db, QStringLiteral(
        "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
    for (const QString &table : oldTables)
        db.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(table), quoted(QStringLiteral("old_") + table)));
    for (const SchemaObject &object : schema) {
        if (object.type == QLatin1String("table"))
            db.exec(object.sql);
    }
    for (const Step &step : steps) {
        if (step.version > fromVersion)
            db.exec(QString::fromUtf8(step.sql));
    }
    for (const QString &table : oldTables) {
        const bool kept = std::any_of(schema.begin(), schema.end(), [&](const SchemaObject &o) {
            return o.type == QLatin1String("table") && o.name.compare(table, Qt::CaseInsensitive) == 0;
        });
        if (kept) {
            moveRows(db, table);
            db.exec(QStringLiteral("DROP TABLE %1").arg(quoted(QStringLiteral("old_") + table)));
        } else {
            // A table the program no longer knows keeps its rows under its own name.
            db.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(QStringLiteral("old_") + table), quoted(table)));
        }
    }
    for (const SchemaObject &object : schema) {
        if (object.type != QLatin1String("table"))
            db.exec(object.sql);
    }
    // Totals that a new version keeps are counted for the rows already there.
    TotalsRecount::runOnFile(db.get());
    const QStringList broken = column(db, QStringLiteral("PRAGMA foreign_key_check"));
    if (!broken.isEmpty())
        fail(QStringLiteral("ссылки на несуществующие записи в таблице %1").arg(broken.first()));
}

// Whether a step after fromVersion changes the file's tables; when none does, the upgrade
// only writes the new version.
bool tablesChangeAfter(int fromVersion)
{
    return std::any_of(std::begin(steps), std::end(steps),
                       [&](const Step &step) { return step.version > fromVersion && step.rebuildsTables; });
}

// Why an upgrade failed, and that it changed nothing.
// The cause's details (an engine's own words) stay at the end, where they are shown apart.
std::string failedUpgrade(int fromVersion, const std::exception &error, const QString &untouched)
{
    const QString cause = QString::fromUtf8(error.what());
    return MessageDetails::joined(QStringLiteral("Не удалось обновить базу данных с версии %1 до версии %2: %3\n%4")
                                      .arg(fromVersion)
                                      .arg(SchemaUpgrade::currentVersion())
                                      .arg(MessageDetails::text(cause), untouched),
                                  MessageDetails::details(cause))
        .toStdString();
}

void upgradeInPlace(SqliteHandle &db, int fromVersion)
{
    db.exec(QStringLiteral("PRAGMA foreign_keys = OFF; PRAGMA legacy_alter_table = ON; BEGIN IMMEDIATE"));
    try {
        if (tablesChangeAfter(fromVersion))
            rebuild(db, fromVersion);
        db.exec(QStringLiteral("PRAGMA user_version = %1").arg(SchemaUpgrade::currentVersion()));
        db.exec(QStringLiteral("COMMIT"));
    } catch (const std::exception &error) {
        sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw std::runtime_error(failedUpgrade(fromVersion, error, QStringLiteral("Файл не изменён.")));
    }
    db.exec(QStringLiteral("PRAGMA legacy_alter_table = OFF; PRAGMA foreign_keys = ON"));
}

// Runs the server's steps after fromVersion and writes the new version, in one transaction;
// a version without a step of its own refuses the upgrade, and nothing is changed.
void upgradeOnServer(PgEngine &server, int fromVersion)
{
    try {
        server.execute(QStringLiteral("BEGIN"));
        for (int version = fromVersion + 1; version <= SchemaUpgrade::currentVersion(); ++version) {
            const auto step = std::find_if(std::begin(serverSteps), std::end(serverSteps),
                                           [&](const ServerStep &s) { return s.version == version; });
            if (step == std::end(serverSteps) || !step->sql)
                fail(QStringLiteral("у программы нет шагов обновления базы данных на сервере до версии %1").arg(version));
            server.execute(QString::fromUtf8(step->sql));
        }
        server.execute(QStringLiteral("UPDATE schemaversion SET version = %1").arg(SchemaUpgrade::currentVersion()));
        server.execute(QStringLiteral("COMMIT"));
    } catch (const std::exception &error) {
        if (server.inTransaction())
            server.execute(QStringLiteral("ROLLBACK"));
        throw std::runtime_error(failedUpgrade(fromVersion, error, QStringLiteral("База данных не изменена.")));
    }
}

} // namespace

int SchemaUpgrade::currentVersion()
{
    static const int version = [] {
        SqliteHandle memory(QStringLiteral(":memory:"), true);
        memory.exec(DatabaseFactory::schemaSql());
        return intValue(memory, QStringLiteral("PRAGMA user_version"));
    }();
    return version;
}

int SchemaUpgrade::version(const QString &path)
{
    if (PgAddress::isServer(path)) {
        PgEngine server(path);
        return server.storedSchemaVersion();
    }
    SqliteHandle db(path, false);
    return intValue(db, QStringLiteral("PRAGMA user_version"));
}

QString SchemaUpgrade::upgrade(const QString &path, const QDateTime &now)
{
    if (PgAddress::isServer(path)) {
        PgEngine server(path);
        const int found = server.storedSchemaVersion();
        if (found > currentVersion())
            fail(newerFileMessage(found, currentVersion()));
        if (found < currentVersion())
            upgradeOnServer(server, found);
        return {};
    }
    SqliteHandle db(path, false);
    const int fileVersion = intValue(db, QStringLiteral("PRAGMA user_version"));
    if (fileVersion == currentVersion())
        return {};
    if (fileVersion > currentVersion())
        fail(newerFileMessage(fileVersion, currentVersion()));
    const QString copy = QDir(DatabaseBackup::archiveFolder(path)).filePath(DatabaseBackup::copyName(path, now));
    DatabaseBackup::copy(db.get(), copy);
    upgradeInPlace(db, fileVersion);
    return copy;
}

QString SchemaUpgrade::upgradeIfOlder(const QString &path, const QDateTime &now)
{
    int fileVersion = 0;
    try {
        if (PgAddress::isServer(path) || QFileInfo(path).isFile())
            fileVersion = version(path);
    } catch (const std::exception &) {
        return {};
    }
    return fileVersion > 0 && fileVersion < currentVersion() ? upgrade(path, now) : QString();
}

QString SchemaUpgrade::newerFileMessage(int fileVersion, int programVersion)
{
    return QStringLiteral("База данных сделана более новой версией программы (версия схемы %1, "
                          "эта программа знает версию %2).\nОткройте её новой версией программы.")
        .arg(fileVersion)
        .arg(programVersion);
}
