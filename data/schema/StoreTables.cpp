/*
 * Works out which tables a store has and in what order to write them, by running the built-in
 * schema in a throwaway in-memory database and asking SQLite about the result. Each table is
 * described first, with its columns, key, recount view and the tables it refers to; then the
 * descriptions are sorted so that references point backwards.
 */
#include "StoreTables.h"

#include "DatabaseFactory.h"
#include "SqliteHandle.h"

#include <QSet>

#include <algorithm>
#include <stdexcept>

#include <sqlite3.h>

namespace {

QString text(sqlite3_stmt *statement, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)));
}

// The first column of every row of sql, bound to name.
QStringList column(SqliteHandle &db, const char *sql, const QString &name = {}, int col = 0)
{
    sqlite3_stmt *statement = db.prepare(QString::fromLatin1(sql));
    const QByteArray bound = name.toUtf8();
    // A query without ?1 refuses this bind; the result is not looked at, and the query runs as
    // written.
    sqlite3_bind_text(statement, 1, bound.constData(), -1, SQLITE_TRANSIENT);
    QStringList values;
    while (sqlite3_step(statement) == SQLITE_ROW)
        values << text(statement, col);
    sqlite3_finalize(statement);
    return values;
}

struct Described
{
    StoreTables::Table table;
    QStringList refersTo;
};

Described describe(SqliteHandle &db, const QString &name, const QStringList &views)
{
    Described described;
    StoreTables::Table &table = described.table;
    table.name = name;
    // table_info leaves the generated columns out: they are not written.
    sqlite3_stmt *info = db.prepare(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?1)"));
    const QByteArray bound = name.toUtf8();
    sqlite3_bind_text(info, 1, bound.constData(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(info) == SQLITE_ROW) {
        table.columns << text(info, 0);
        // pk is the column's place in the primary key, counted from 1, and 0 outside it. A table
        // with a text key keeps an empty key, and StoreCopy then reads it whole instead of by
        // pages.
        if (sqlite3_column_int(info, 2) == 1 && text(info, 1) == QLatin1String("INTEGER"))
            table.key = text(info, 0);
    }
    sqlite3_finalize(info);
    described.refersTo = column(db, "SELECT \"table\" FROM pragma_foreign_key_list(?1)", name);
    // The link is by name alone: TovarSum is paired with a view TovarSumRecount if the schema has
    // one.
    const QString recount = name + QStringLiteral("Recount");
    if (views.contains(recount))
        table.recountView = recount;
    return described;
}

} // namespace

QList<StoreTables::Table> StoreTables::inCopyOrder()
{
    SqliteHandle db(QStringLiteral(":memory:"), true);
    db.exec(DatabaseFactory::schemaSql());
    const QStringList views = column(db, "SELECT name FROM sqlite_master WHERE type = 'view'");
    QList<Described> waiting;
    for (const QString &name :
         column(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY rowid"))
        waiting << describe(db, name, views);

    QList<Table> ordered;
    QSet<QString> written;
    while (!waiting.isEmpty()) {
        const qsizetype before = waiting.size();
        for (qsizetype i = 0; i < waiting.size();) {
            QStringList pending = waiting[i].refersTo;
            // A table that refers to itself would otherwise wait for itself for ever.
            pending.removeAll(waiting[i].table.name);
            // Compared in lower case, as SQLite ignores case in table names and a reference may be
            // spelled differently.
            const bool ready = std::all_of(pending.cbegin(), pending.cend(),
                                           [&](const QString &t) { return written.contains(t.toLower()); });
            if (!ready) {
                ++i;
                continue;
            }
            written.insert(waiting[i].table.name.toLower());
            // takeAt moves the next table into place i, so i stays. With A referring to B and A
            // listed first, the first pass skips A and takes B, the second takes A.
            ordered << waiting.takeAt(i).table;
        }
        // A pass that placed nothing would repeat without end.
        if (waiting.size() == before)
            throw std::runtime_error("the built-in schema's links go round in a circle");
    }
    return ordered;
}
