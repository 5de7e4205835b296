// The program's schema on the server beside the file's: the same catalogue (tables,
// columns and their kinds of value, keys, indexes, views and their columns) and the same
// kept totals after the same movements.
#include "Connection.h"
#include "DatabaseFactory.h"
#include "EngineStatement.h"
#include "PgEngine.h"
#include "PgTestDatabase.h"
#include "SchemaUpgrade.h"
#include "SqlError.h"
#include "SqliteEngine.h"
#include "VelmarTestMain.h"

#include <QTemporaryDir>
#include <QTest>

#include <libpq-fe.h>

#include <memory>

namespace {

// The file's recount requests are how its triggers call a recount; the server's triggers
// call PL/pgSQL functions instead, so these tables are the file's alone.
const QStringList fileOnlyTables{"recounttovar", "recountcard", "recountfiz"};
// The file keeps its schema version in its header (user_version); the server in a table.
const QStringList serverOnlyTables{"schemaversion"};

// Runs one statement on either engine and gives its rows as text, so that results of the two can
// be compared directly. The same ?1 placeholders go to both; bind counts from 1, the list from 0.
// Text is lowered, so values that differ in case alone count as equal, and a null reads the same
// as the text "null".
QList<QStringList> rows(Engine &engine, const QString &sql, const QVariantList &arguments = {})
{
    std::unique_ptr<EngineStatement> statement = engine.prepare(sql);
    for (int i = 0; i < arguments.size(); ++i)
        statement->bind(i + 1, arguments[i]);
    QList<QStringList> result;
    while (statement->step()) {
        QStringList row;
        for (int column = 0; column < statement->columnCount(); ++column) {
            const QVariant value = statement->value(column);
            // Whole numbers and reals alike, so that a bigint and a REAL of one value agree.
            const bool number = value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong
                                || value.typeId() == QMetaType::Int;
            // Null is tested first, since a null value may still carry a number's type. With 17
            // digits two different doubles never read alike, which is why 0.03 comes out as
            // 0.029999999999999999 while 0.01 stays "0.01".
            row << (value.isNull() ? QStringLiteral("null")
                    : number       ? QString::number(value.toDouble(), 'g', 17)
                                   : value.toString().toLower());
        }
        result << row;
    }
    return result;
}

// The first value of each row, in the statement's order; a query that finds nothing gives an empty
// list.
QStringList column(Engine &engine, const QString &sql, const QVariantList &arguments = {})
{
    QStringList values;
    for (const QStringList &row : rows(engine, sql, arguments))
        values << row.value(0);
    return values;
}

// The kind of value a column holds: integer, real or text, from either engine's type name.
QString typeClass(const QString &type)
{
    // A type missing here is not an error at once: it comes back as "? " and its name, so the fact
    // matches the other side's only if both engines use the same unknown name. Add a type here
    // before using it in either schema.
    static const QMap<QString, QString> classes{
        {"integer", "integer"}, {"int2", "integer"}, {"int4", "integer"}, {"int8", "integer"},
        {"real", "real"},       {"float8", "real"},  {"text", "text"},
    };
    return classes.value(type.toLower(), QStringLiteral("? ") + type);
}

// The catalogue of the file's schema, one line a fact, names in lower case.
QStringList fileCatalogue(Engine &file)
{
    QStringList facts;
    const QList<QStringList> objects =
        rows(file, "SELECT type, lower(name), name FROM sqlite_master WHERE type IN ('table', 'view') "
                   "AND name NOT LIKE 'sqlite%'");
    for (const QStringList &object : objects) {
        const QString name = object[1];
        // Skipping the table here also leaves out its columns, keys and indexes.
        if (fileOnlyTables.contains(name))
            continue;
        const bool table = object[0] == "table";
        facts << object[0] + ' ' + name;
        // table_xinfo, unlike table_info, lists generated columns too: hidden is 2 for a virtual
        // one and 3 for a stored one. pk is the column's place in the primary key counted from 1,
        // or 0 outside it, so a key of two columns gives two facts.
        for (const QStringList &c : rows(file, "SELECT lower(name), type, pk, hidden IN (2, 3) FROM pragma_table_xinfo(?1)", {object[2]})) {
            // A view's column is compared by name alone, as SQLite may have no declared type for
            // an expression in a view.
            facts << (table ? "column " + name + '.' + c[0] + ' ' + typeClass(c[1]) + (c[3] == "1" ? " generated" : "")
                            : "view column " + name + '.' + c[0]);
            if (c[2] != "0")
                facts << "primary key " + name + '.' + c[0];
        }
        // Origin 'c' keeps the indexes made by CREATE INDEX and leaves out those SQLite builds
        // itself for PRIMARY KEY and UNIQUE constraints.
        for (const QStringList &index :
             rows(file, "SELECT name, \"unique\" FROM pragma_index_list(?1) WHERE origin = 'c'", {object[2]}))
            facts << (index[1] == "1" ? "unique index " : "index ") + name + ' ' + index[0] + " ("
                         + column(file, "SELECT lower(name) FROM pragma_index_info(?1) ORDER BY seqno", {index[0]})
                               .join(", ")
                         + ')';
    }
    // The comparison looks facts up one by one, so sorting does not decide it; it makes the first
    // difference reported the first in the alphabet.
    facts.sort();
    return facts;
}

// Builds the same facts from PostgreSQL's catalogue. They are compared as whole strings, so the
// wording, spaces and order of parts must stay exactly as in fileCatalogue: a change to one needs
// the same change in the other.
QStringList serverCatalogue(Engine &server)
{
    QStringList facts;
    // Takes ordinary tables and views of the public schema. The oid travels as a bigint and
    // becomes text by way of a double in rows(); an oid has 32 bits, so it comes back exact.
    const QList<QStringList> objects =
        rows(server, "SELECT CASE relkind WHEN 'r' THEN 'table' ELSE 'view' END, relname, oid::bigint FROM pg_class "
                     "WHERE relkind IN ('r', 'v') AND relnamespace = 'public'::regnamespace");
    for (const QStringList &object : objects) {
        const QString name = object[1];
        if (serverOnlyTables.contains(name))
            continue;
        const bool table = object[0] == "table";
        const qlonglong oid = object[2].toLongLong();
        facts << object[0] + ' ' + name;
        // Positive attnum leaves out system columns such as ctid, and attisdropped those already
        // dropped, whose entries PostgreSQL keeps. The cast to integer makes the generated flag
        // read "1", as it does from SQLite.
        const QList<QStringList> columns =
            rows(server, "SELECT attname, "
                         "(SELECT typname FROM pg_type WHERE oid = atttypid), (attgenerated <> '')::integer FROM pg_attribute "
                         "WHERE attrelid = ?1::bigint::oid AND attnum > 0 AND NOT attisdropped",
                 {oid});
        for (const QStringList &c : columns)
            facts << (table ? "column " + name + '.' + c[0] + ' ' + typeClass(c[1]) + (c[2] == "1" ? " generated" : "")
                            : "view column " + name + '.' + c[0]);
        for (const QString &key :
             column(server, "SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid "
                            "AND a.attnum = ANY (i.indkey) WHERE i.indrelid = ?1::bigint::oid AND i.indisprimary",
                    {oid}))
            facts << "primary key " + name + '.' + key;
        // WITH ORDINALITY keeps the columns in the index's own order, so an index on (g, nom)
        // reads "g, nom" as it does on the file. Only primary keys are left out: a UNIQUE
        // constraint on the server would appear here but not in the file's catalogue, so
        // uniqueness beyond the key has to be a created index in both.
        const QList<QStringList> indexes =
            rows(server, "SELECT c.relname, i.indisunique::integer, "
                         "(SELECT string_agg(a.attname, ', ' ORDER BY k.n) FROM unnest(i.indkey) WITH ORDINALITY "
                         "AS k(attnum, n) JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = k.attnum) "
                         "FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid "
                         "WHERE i.indrelid = ?1::bigint::oid AND NOT i.indisprimary",
                 {oid});
        for (const QStringList &index : indexes)
            facts << (index[1] == "1" ? "unique index " : "index ") + name + ' ' + index[0] + " (" + index[2] + ')';
    }
    facts.sort();
    return facts;
}

// Sales, returns and markdowns, changed and moved, and a payout: the same text on both.
const char *const movements[] = {
    "INSERT INTO Fiz (id, Name) VALUES (1, 'Иванова'), (2, 'Петров')",
    "INSERT INTO Card (ID, id_Fiz, DateZ) VALUES (1, 1, 46000), (2, 2, 46001), (3, 1, 46001)",
    "INSERT INTO Tovar (Id, Id_Card, Kol1, Cena1, Procent) VALUES (1, 1, 5, 100.005, 20), (2, 1, 3, 19.99, 15),"
    " (3, 2, 10, 0.35, 12.5), (4, 2, 4, 0.05, 10), (5, 3, 2, 0.25, 10)",
    "INSERT INTO qDProdano (ID, ID_Tovar, DateZ, Kol, Cena) VALUES (1, 1, 46002, 2, 100.005)",
    "INSERT INTO qDProdano (ID, ID_Tovar, DateZ, Kol, Cena) VALUES (2, 3, 46002, 3, 0.35)",
    // half a kopeck of commission: 10 % of 5 kopecks, and of 25 kopecks
    "INSERT INTO DProdano (ID, ID_Tovar, DateZ, Kol, Cena) VALUES (3, 4, 46003, 1, 0.05), (4, 5, 46003, 1, 0.25)",
    "INSERT INTO DProdano (ID, ID_Tovar, DateZ, Kol, Cena) VALUES (5, 2, 46003, 1, 19.99)",
    "INSERT INTO qDVozvrat (ID, ID_Tovar, DateZ, Kol, Cena, NomAkt) VALUES (1, 2, 46004, 1, 19.99, 1)",
    "INSERT INTO qDUcenka (ID, ID_Tovar, DateZ, Kol, Cena, Minus) VALUES (1, 1, 46005, 3, 100.005, 10.005)",
    "INSERT INTO qDUcenka (ID, ID_Tovar, DateZ, Kol, Cena, Minus) VALUES (2, 3, 46005, 7, 0.35, 0.1)",
    "UPDATE qDProdano SET Kol = 1 WHERE ID = 1",
    "UPDATE DProdano SET ID_Tovar = 4 WHERE ID = 2",
    "DELETE FROM qDUcenka WHERE ID = 2",
    "INSERT INTO Vyplata (Id, Id_Fiz, DateZ, Nom, Summa) VALUES (1, 1, 46006, 1, 50)",
    "UPDATE Tovar SET Procent = 25 WHERE Id = 1",
    "UPDATE Card SET id_Fiz = 2 WHERE ID = 3",
    "DELETE FROM qDVozvrat WHERE ID = 1",
    "INSERT INTO DVozvrat (ID, ID_Tovar, DateZ, Kol, Cena) VALUES (2, 3, 46007, 2, 0.35)",
};

} // namespace

// Qt Test runs the slots in the order they are declared, and they share both stores. The seeded
// rows are compared before the movements, and the last two slots count on the sales the movements
// left, so reordering them breaks their expected numbers.
class PgSchemaTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<PgTestDatabase> server;
    std::unique_ptr<PgEngine> onServer;
    // Declared before onFile, so it is destroyed after it and the file is closed before its folder
    // is removed.
    QTemporaryDir folder;
    std::unique_ptr<SqliteEngine> onFile;

private slots:
    void initTestCase()
    {
        server = std::make_unique<PgTestDatabase>();
        // A failure here makes Qt Test skip the other slots, so they can use both engines without
        // checking them.
        QVERIFY2(!server->address().isEmpty(), qPrintable(server->error()));
        DatabaseFactory::createOnServer(server->address());
        onServer = std::make_unique<PgEngine>(server->address());
        const QString path = folder.filePath("Velmar.db");
        DatabaseFactory::createEmpty(path);
        onFile = std::make_unique<SqliteEngine>(path, Connection::schemaVersion);
    }

    void cleanupTestCase()
    {
        // The engine goes before the database it is connected to: PostgreSQL refuses to drop a
        // database that still has sessions.
        onServer.reset();
        onFile.reset();
        server.reset();
    }

    void catalogueIsTheFilesCatalogue()
    {
        const QStringList file = fileCatalogue(*onFile);
        const QStringList onTheServer = serverCatalogue(*onServer);
        // Two empty catalogues would pass both loops below. These three facts show that the file's
        // list is filled, with an index of several columns, a real column and a generated one.
        QVERIFY(file.contains("unique index aktucenka aktucenka_g_nom (g, nom)"));
        QVERIFY(file.contains("column tovar.cena1 real"));
        QVERIFY(file.contains("column vyplata.g integer generated"));
        // Looked up in both directions, as each loop finds only what the other side lacks.
        for (const QString &fact : file)
            QVERIFY2(onTheServer.contains(fact), qPrintable("only on the file: " + fact));
        for (const QString &fact : onTheServer)
            QVERIFY2(file.contains(fact), qPrintable("only on the server: " + fact));
    }

    void versionAndSeededRowsAsOnTheFile()
    {
        onServer->checkProgramDatabase(Connection::schemaVersion);
        // A program that expects a schema one version ahead of the stored one must be refused.
        QVERIFY_THROWS_EXCEPTION(SqlError, onServer->checkProgramDatabase(Connection::schemaVersion + 1));
        QCOMPARE(onServer->storedSchemaVersion(), SchemaUpgrade::currentVersion());
        // Brackets are SQLite's accepted quoting for a keyword used as a name, and PostgreSQL has
        // no such quoting, so the comparison also needs PgEngine to take that spelling.
        for (const char *table : {"EdIzm", "Const", "[References]"}) {
            const QString sql = QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table));
            QList<QStringList> file = rows(*onFile, sql);
            QList<QStringList> onTheServer = rows(*onServer, sql);
            // Without ORDER BY neither engine promises an order, so the rows are sorted as text.
            // The order of columns still counts, since SELECT * gives them as declared.
            std::sort(file.begin(), file.end());
            std::sort(onTheServer.begin(), onTheServer.end());
            QCOMPARE(onTheServer, file);
        }
    }

    void storeIsMadeOnlyInAnEmptyDatabase()
    {
        // The second attempt meets a store already made and must throw; five rows afterwards show
        // that the seeding was not repeated.
        QVERIFY_THROWS_EXCEPTION(SqlError, DatabaseFactory::createOnServer(server->address()));
        QCOMPARE(column(*onServer, "SELECT count(*) FROM EdIzm"), QStringList{"5"});
    }

    void movementsKeepTheSameTotals()
    {
        // Each movement runs on both engines before the next, with its keys written out, so later
        // updates and deletes by ID reach the same rows on both.
        for (const char *statement : movements) {
            onFile->execute(QString::fromUtf8(statement));
            onServer->execute(QString::fromUtf8(statement));
        }
        const QStringList queries{
            "SELECT * FROM TovarSum ORDER BY Id_Tovar", "SELECT * FROM CardSum ORDER BY Id_Card",
            "SELECT * FROM FizSum ORDER BY Id_Fiz",     "SELECT * FROM qFizProdano ORDER BY ID",
            "SELECT * FROM qCardGrid ORDER BY ID",      "SELECT * FROM qFizSaldo ORDER BY Id",
        };
        // There is no tolerance: with 17 digits the totals must agree to the last bit of the
        // double.
        for (const QString &sql : queries)
            QCOMPARE(rows(*onServer, sql), rows(*onFile, sql));
        // the half kopecks of commission round up on both: 1 kopeck of 5, 3 of 25
        QCOMPARE(column(*onServer, "SELECT Komissiya FROM qFizProdano WHERE ID IN (3, 4) ORDER BY ID"),
                 (QStringList{"0.01", "0.029999999999999999"}));
        // Quantity received less sales and returns; a markdown takes nothing off. Article 1: 5 - 1
        // after its sale was cut from 2 to 1. Article 2: 3 - 1, its return deleted. Article 3: 10
        // - 2 returned, its sale of 3 moved to article 4, which has 4 - 1 - 3 = 0. Article 5: 2 -
        // 1.
        QCOMPARE(column(*onServer, "SELECT KolTek FROM TovarSum ORDER BY Id_Tovar"),
                 (QStringList{"4", "2", "8", "0", "1"}));
    }

    void newKeysComeFromTheServer()
    {
        // ID is left out, so the key has to come from the server, after the movements gave 1 to 5
        // by hand.
        onServer->execute("INSERT INTO qDProdano (ID_Tovar, DateZ, Kol, Cena) VALUES (2, 46010, 1, 19.99)");
        QVERIFY(onServer->lastInsertRowId() > 0);
        // One sale from the movements and this one.
        QCOMPARE(column(*onServer, "SELECT SumPKol FROM TovarSum WHERE Id_Tovar = 2"), QStringList{"2"});
    }

    // Two workstations sell one article at once: the second one's recount waits for the
    // first one's totals row and then counts both sales, so no sale goes missing.
    void concurrentSalesBothCounted()
    {
        const QStringList before = column(*onServer, "SELECT SumPKol FROM TovarSum WHERE Id_Tovar = 5");
        QCOMPARE(before, QStringList{"1"});
        // The open transaction keeps the lock on article 5's totals row until COMMIT.
        onServer->execute("BEGIN");
        onServer->execute("INSERT INTO DProdano (ID_Tovar, DateZ, Kol, Cena) VALUES (5, 46011, 1, 0.25)");
        // A plain libpq connection, because the second sale must block without blocking this
        // thread: PQsendQuery returns at once, and the result is collected after the commit.
        PGconn *other = PQconnectdb(server->address().toUtf8().constData());
        QCOMPARE(PQstatus(other), CONNECTION_OK);
        QVERIFY(PQsendQuery(other, "INSERT INTO DProdano (ID_Tovar, DateZ, Kol, Cena) VALUES (5, 46011, 1, 0.25)"));
        // Commit only once the other sale waits for the lock, so that it did start first.
        const int otherPid = PQbackendPID(other);
        // PostgreSQL reports the wait as "Lock"; rows() lowers it.
        QTRY_COMPARE_WITH_TIMEOUT(
            column(*onServer, "SELECT wait_event_type FROM pg_stat_activity WHERE pid = ?1", {otherPid}),
            QStringList{"lock"}, 5000);
        onServer->execute("COMMIT");
        bool otherSaved = true;
        // PQgetResult waits for the sale to end and has to be called until it gives null. An
        // INSERT without RETURNING ends in PGRES_COMMAND_OK, so an error in the recount shows up
        // here.
        while (PGresult *result = PQgetResult(other)) {
            otherSaved = otherSaved && PQresultStatus(result) == PGRES_COMMAND_OK;
            PQclear(result);
        }
        PQfinish(other);
        QVERIFY(otherSaved);
        // One sale before and the two here make 3. With 2 received, KolTek becomes 2 - 3 = -1: the
        // store lets an article go below zero.
        QCOMPARE(column(*onServer, "SELECT SumPKol FROM TovarSum WHERE Id_Tovar = 5"), QStringList{"3"});
        QCOMPARE(column(*onServer, "SELECT KolTek FROM TovarSum WHERE Id_Tovar = 5"), QStringList{"-1"});
    }
};

VELMAR_GUILESS_TEST_MAIN(PgSchemaTest)
#include "tst_PgSchema.moc"
