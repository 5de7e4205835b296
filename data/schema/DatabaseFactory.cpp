#include "DatabaseFactory.h"

#include "EngineStatement.h"
#include "PgEngine.h"
#include "PrivateFile.h"
#include "SqliteHandle.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace {

QString builtIn(const QString &name)
{
    QFile file(QStringLiteral(":/schema/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the built-in schema is missing");
    return QString::fromUtf8(file.readAll());
}

} // namespace

QString DatabaseFactory::schemaSql()
{
    return builtIn(QStringLiteral("schema.sql"));
}

void DatabaseFactory::createEmpty(const QString &path)
{
    if (QFileInfo::exists(path))
        throw std::runtime_error(path.toStdString() + ": the file already exists");
    // Made private before SQLite opens it: the store holds the consignors' passports.
    PrivateFile::createEmpty(path);
    try {
        SqliteHandle db(path, false);
        db.exec(schemaSql());
    } catch (...) {
        QFile::remove(path);
        throw;
    }
}

void DatabaseFactory::createOnServer(const QString &address)
{
    PgEngine engine(address);
    // One transaction: a failure leaves the database as empty as it was (the connection
    // closes with the transaction open, and the server rolls it back).
    engine.execute(QStringLiteral("BEGIN"));
    createOnServer(engine);
    engine.execute(QStringLiteral("COMMIT"));
}

void DatabaseFactory::createOnServer(Engine &engine)
{
    engine.execute(QStringLiteral(
        "DO $$ BEGIN"
        "  IF EXISTS (SELECT 1 FROM pg_class WHERE relkind IN ('r', 'v') AND pg_table_is_visible(oid)"
        "             AND relnamespace <> 'pg_catalog'::regnamespace) THEN"
        "    RAISE EXCEPTION 'В базе данных на сервере уже есть таблицы: программа создаёт свои только в пустой базе.';"
        "  END IF;"
        "END $$;"));
    engine.execute(builtIn(QStringLiteral("postgresql/functions.sql")));
    engine.execute(builtIn(QStringLiteral("postgresql/schema.sql")));
}

void DatabaseFactory::grantProgramRights(const QString &address, const QString &role)
{
    PgEngine engine(address);
    // The role's name reaches the grants as a setting, which they quote as a name.
    const std::unique_ptr<EngineStatement> name = engine.prepare(QStringLiteral("SELECT set_config('velmar.clerk', ?1, false)"));
    name->bind(1, role);
    name->step();
    engine.execute(builtIn(QStringLiteral("postgresql/rights.sql")));
}
