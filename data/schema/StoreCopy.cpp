#include "StoreCopy.h"

#include "Connection.h"
#include "DatabaseFactory.h"
#include "Engine.h"
#include "EngineBulkLoad.h"
#include "EngineStatement.h"
#include "MessageDetails.h"
#include "PgAddress.h"
#include "PgEngine.h"
#include "SchemaUpgrade.h"
#include "SqlError.h"
#include "SqliteEngine.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <limits>

namespace {

constexpr int pageRows = 20000;

QString named(const QString &name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

QVariant single(Engine &engine, const QString &sql)
{
    const auto statement = engine.prepare(sql);
    return statement->step() ? statement->value(0) : QVariant();
}

qint64 rowCount(Engine &engine, const QString &table)
{
    return single(engine, QStringLiteral("SELECT count(*) FROM ") + named(table)).toLongLong();
}

// Equal as stored: nulls alike, numbers by value whichever engine's type holds them.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    const auto isReal = [](const QVariant &v) { return v.typeId() == QMetaType::Double; };
    const auto isWhole = [](const QVariant &v) {
        return v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int;
    };
    if ((isReal(a) || isWhole(a)) && (isReal(b) || isWhole(b)))
        return isReal(a) || isReal(b) ? a.toDouble() == b.toDouble() : a.toLongLong() == b.toLongLong();
    return a.toString() == b.toString();
}

// The rows of a table in the order of its key, read a page at a time, so that a server
// never hands over a million rows at once; a table without a key is read whole.
class PagedRows
{
public:
    PagedRows(Engine &engine, const StoreTables::Table &table)
        : keyColumn_(int(table.columns.indexOf(table.key)))
    {
        QStringList columns;
        for (const QString &column : table.columns)
            columns << named(column);
        QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QLatin1String(", ")), named(table.name));
        if (keyColumn_ >= 0)
            sql += QStringLiteral(" WHERE %1 >= ?1 ORDER BY %1 LIMIT %2").arg(named(table.key)).arg(pageRows);
        statement_ = engine.prepare(sql);
    }

    bool next(QVariantList &row)
    {
        for (;;) {
            if (!running_) {
                if (done_)
                    return false;
                if (keyColumn_ >= 0)
                    statement_->bind(1, from_);
                running_ = true;
                inPage_ = 0;
            }
            if (statement_->step()) {
                row.resize(statement_->columnCount());
                for (int c = 0; c < statement_->columnCount(); ++c)
                    row[c] = statement_->value(c);
                if (keyColumn_ >= 0)
                    from_ = row[keyColumn_].toLongLong() + 1;
                ++inPage_;
                return true;
            }
            statement_->reset();
            running_ = false;
            done_ = keyColumn_ < 0 || inPage_ < pageRows;
        }
    }

private:
    std::unique_ptr<EngineStatement> statement_;
    int keyColumn_;
    qint64 from_ = std::numeric_limits<qint32>::min();
    int inPage_ = 0;
    bool running_ = false;
    bool done_ = false;
};

QString keyText(const StoreTables::Table &table, const QVariantList &row)
{
    const qsizetype key = table.columns.indexOf(table.key);
    return key >= 0 && key < row.size() ? row[key].toString() : QString();
}

// Kept rows that their recount does not give: wrong, missing or left over. The recount
// view leads the join and finds each kept row by its key (a full join would make the
// file engine scan the recount once for every kept row); the rows left over are what the
// kept table has beyond the keys the recount matched.
qint64 recountDifferences(Engine &engine, const StoreTables::Table &table)
{
    const QString key = named(table.key);
    QStringList differs;
    for (const QString &column : table.columns) {
        if (column != table.key)
            differs << QStringLiteral("NOT (%1)").arg(
                engine.sameValue(QStringLiteral("s.") + named(column), QStringLiteral("r.") + named(column)));
    }
    const auto statement = engine.prepare(
        QStringLiteral("SELECT count(*), sum(CASE WHEN s.%1 IS NULL THEN 1 ELSE 0 END), "
                       "sum(CASE WHEN s.%1 IS NOT NULL AND (%2) THEN 1 ELSE 0 END) "
                       "FROM %3 r LEFT JOIN %4 s ON s.%1 = r.%1")
            .arg(key, differs.join(QLatin1String(" OR ")), named(table.recountView), named(table.name)));
    statement->step();
    const qint64 recounted = statement->value(0).toLongLong();
    const qint64 missing = statement->value(1).toLongLong();
    const qint64 differing = statement->value(2).toLongLong();
    const qint64 leftOver = rowCount(engine, table.name) - (recounted - missing);
    return missing + differing + leftOver;
}

} // namespace

StoreCopy::StoreCopy(Progress progress) : progress_(std::move(progress)) {}

void StoreCopy::say(const QString &line) const
{
    if (progress_)
        progress_(line);
}

void StoreCopy::run(const QString &from, const QString &to, const QDateTime &now)
{
    if (!PgAddress::isServer(from))
        SchemaUpgrade::upgradeIfOlder(from, now);
    Connection source;
    source.open(from);
    const bool toServer = PgAddress::isServer(to);
    if (!toServer && QFileInfo::exists(to))
        throw SqlError(QStringLiteral("Файл %1 уже есть: магазин копируется только в новый файл.").arg(to));
    std::unique_ptr<Engine> target = openTarget(to);
    try {
        // One moment of the source: a snapshot on the server, a read transaction on the file.
        source.execute(PgAddress::isServer(from) ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")
                                                 : QStringLiteral("BEGIN"));
        copy(*source.engine(), *target, toServer);
    } catch (...) {
        // A server rolls back the transaction of a connection that closes inside it.
        target.reset();
        if (!toServer)
            QFile::remove(to);
        throw;
    }
}

std::unique_ptr<Engine> StoreCopy::openTarget(const QString &to)
{
    if (PgAddress::isServer(to)) {
        auto server = std::make_unique<PgEngine>(to);
        server->execute(QStringLiteral("BEGIN"));
        DatabaseFactory::createOnServer(*server);
        return server;
    }
    DatabaseFactory::createEmpty(to);
    try {
        auto file = std::make_unique<SqliteEngine>(to, Connection::schemaVersion);
        file->beginWrite();
        return file;
    } catch (...) {
        QFile::remove(to);
        throw;
    }
}

void StoreCopy::copy(Engine &source, Engine &target, bool toServer)
{
    const QList<StoreTables::Table> tables = tablesOfBoth(source, target);
    // The new store's seeded rows (units, constants, references) give way to the source's.
    for (auto table = tables.crbegin(); table != tables.crend(); ++table)
        target.prepare(QStringLiteral("DELETE FROM ") + named(table->name))->step();

    QList<qint64> copied;
    for (const StoreTables::Table &table : tables)
        copied << copyTable(source, target, table);
    // Fresh statistics, so that the checks below and the first clerk's lists get the
    // server's good plans.
    if (toServer)
        target.execute(QStringLiteral("ANALYZE"));
    for (qsizetype t = 0; t < tables.size(); ++t)
        checkCount(source, target, tables[t], copied[t]);
    say(QStringLiteral("Число строк каждой таблицы совпадает с источником."));
    for (const StoreTables::Table &table : tables) {
        if (!table.recountView.isEmpty())
            checkTotals(source, target, table);
    }
    target.execute(QStringLiteral("COMMIT"));
    source.execute(QStringLiteral("ROLLBACK"));
}

// The tables of the built-in schema that both stores have. The file's recount-request
// tables (always empty) have no counterpart on the server; one that holds rows stops the copy.
QList<StoreTables::Table> StoreCopy::tablesOfBoth(Engine &source, Engine &target)
{
    QList<StoreTables::Table> tables;
    for (const StoreTables::Table &table : StoreTables::inCopyOrder()) {
        const bool inSource = source.source(table.name).has_value();
        const bool inTarget = target.source(table.name).has_value();
        if (inSource && inTarget)
            tables << table;
        else if (inSource && rowCount(source, table.name) > 0)
            throw SqlError(QStringLiteral("В таблице %1 источника есть строки, а в копии нет такой таблицы.")
                               .arg(table.name));
    }
    return tables;
}

qint64 StoreCopy::copyTable(Engine &source, Engine &target, const StoreTables::Table &table)
{
    QElapsedTimer clock;
    clock.start();
    PagedRows rows(source, table);
    QVariantList row;
    qint64 count = 0;
    try {
        const std::unique_ptr<EngineBulkLoad> load = target.bulkLoad(table.name, table.columns);
        while (rows.next(row)) {
            load->add(row);
            ++count;
        }
        load->finish();
    } catch (const SqlError &error) {
        // The server's own words (the key of a refused row) go to the details.
        const QString said = error.refusal().engineText;
        throw SqlError(MessageDetails::joined(QStringLiteral("Таблица %1 не скопирована: %2")
                                                  .arg(table.name, MessageDetails::text(error.message())),
                                              said.isEmpty() ? MessageDetails::details(error.message()) : said));
    }
    say(QStringLiteral("%1: %2 строк, %3 с").arg(table.name).arg(count).arg(clock.elapsed() / 1000.0, 0, 'f', 1));
    return count;
}

void StoreCopy::checkCount(Engine &source, Engine &target, const StoreTables::Table &table, qint64 copied)
{
    const qint64 inSource = rowCount(source, table.name);
    const qint64 inTarget = rowCount(target, table.name);
    if (inSource != copied || inTarget != copied)
        throw SqlError(QStringLiteral("Копия не сошлась с источником: в таблице %1 источника %2 строк, "
                                      "скопировано %3, в копии %4.")
                           .arg(table.name)
                           .arg(inSource)
                           .arg(copied)
                           .arg(inTarget));
}

// A table of kept totals: row by row as the source's, and as a recount from the copied
// movements through the schema's own recount view on the target.
void StoreCopy::checkTotals(Engine &source, Engine &target, const StoreTables::Table &table)
{
    PagedRows fromSource(source, table), fromTarget(target, table);
    QVariantList a, b;
    for (;;) {
        const bool more = fromSource.next(a);
        if (more != fromTarget.next(b))
            throw SqlError(QStringLiteral("Хранимые итоги %1 в копии не сошлись с источником: в одном из них "
                                          "больше строк.")
                               .arg(table.name));
        if (!more)
            break;
        for (qsizetype c = 0; c < a.size(); ++c) {
            if (!sameValue(a[c], b[c]))
                throw SqlError(QStringLiteral("Хранимые итоги %1 в копии не сошлись с источником: строка %2, "
                                              "столбец %3.")
                                   .arg(table.name, keyText(table, a), table.columns[c]));
        }
    }

    const qint64 wrong = recountDifferences(target, table);
    if (wrong > 0)
        throw SqlError(QStringLiteral("Хранимые итоги %1 не сходятся с пересчётом по движениям: %2 строк. "
                                      "Пересчитайте итоги в источнике и повторите копирование.")
                           .arg(table.name)
                           .arg(wrong));
    say(QStringLiteral("Итоги %1 совпадают с источником и с пересчётом.").arg(table.name));
}
