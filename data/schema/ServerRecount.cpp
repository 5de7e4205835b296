#include "ServerRecount.h"

#include "Connection.h"
#include "SqlError.h"
#include "Statement.h"
#include "TransactionGuard.h"

#include <QStringList>

#include <algorithm>

namespace {

// A table of kept totals, its key and its other columns, the view that recounts it (the
// one its triggers' recount functions read) and the table whose rows it keeps totals of.
struct KeptTable
{
    QString name;
    QString key;
    QStringList columns;
    QString recount;
    QString owner;
    // About how many articles one key stands for in the recount's work (a card has about
    // five, a consignor about sixteen in the large demo store): a step compares keys
    // worth TotalsRecount::keysPerStep articles, so that each step takes about as long.
    int articlesPerKey;
};

const KeptTable &keptTable(int index)
{
    static const KeptTable tables[] = {
        {"tovarsum", "id_tovar",
         {"sumpkol", "sumpkolcena", "sumvkol", "sumvkolcena", "summinus", "sumucenka", "koltek", "cenatek", "sumkomissiya"},
         "tovarsumrecount", "tovar", 1},
        {"cardsum", "id_card", {"kolmax", "kolmin"}, "cardsumrecount", "card", 5},
        {"fizsum", "id_fiz", {"prodano", "komissiya", "kvyplate", "vyplacheno", "saldo"}, "fizsumrecount", "fiz", 16},
    };
    return tables[index];
}

// "r.a, r.b"
QString columnsOf(const QString &alias, const QStringList &columns)
{
    QStringList named;
    for (const QString &column : columns)
        named << alias + QLatin1Char('.') + column;
    return named.join(QStringLiteral(", "));
}

// The keys as the server's array literal, bound as one parameter: "{3,17,42}".
QString keyList(const std::vector<qint64> &keys)
{
    QStringList texts;
    texts.reserve(qsizetype(keys.size()));
    for (const qint64 key : keys)
        texts << QString::number(key);
    return QLatin1Char('{') + texts.join(QLatin1Char(',')) + QLatin1Char('}');
}

// The keys of a range whose kept row differs from the recount, is missing or is left over.
QString compareSql(const KeptTable &table)
{
    const QString all = table.key + QStringLiteral(", ") + table.columns.join(QStringLiteral(", "));
    return QStringLiteral("SELECT coalesce(r.%1, s.%1) FROM (SELECT %2 FROM %3 WHERE %1 BETWEEN ?1 AND ?2) r "
                          "FULL JOIN (SELECT %2 FROM %4 WHERE %1 BETWEEN ?1 AND ?2) s ON s.%1 = r.%1 "
                          "WHERE r.%1 IS NULL OR s.%1 IS NULL OR (%5) IS DISTINCT FROM (%6) ORDER BY 1")
        .arg(table.key, all, table.recount, table.name, columnsOf(QStringLiteral("r"), table.columns),
             columnsOf(QStringLiteral("s"), table.columns));
}

constexpr int attempts = 3;

} // namespace

ServerRecount::ServerRecount(Connection &connection, TotalsRecount::Progress progress, int keysPerStep)
    : connection_(connection), progress_(std::move(progress)), keysPerStep_(std::max(1, keysPerStep))
{
}

TotalsRecount::Outcome ServerRecount::run()
{
    Range ranges[keptTables];
    for (int k = 0; k < keptTables; ++k) {
        ranges[k] = keyRange(Kept(k));
        total_ += ranges[k].steps(stepWidth(Kept(k)));
    }
    TotalsRecount::Outcome outcome;
    for (int k = 0; k < keptTables && !outcome.stopped; ++k)
        outcome.stopped = !recountTable(Kept(k), ranges[k]);
    for (const QSet<qint64> &rows : rewritten_)
        outcome.differed += int(rows.size());
    return outcome;
}

ServerRecount::Range ServerRecount::keyRange(Kept kept)
{
    const KeptTable &table = keptTable(int(kept));
    Statement range(connection_, QStringLiteral("SELECT least((SELECT min(%1) FROM %2), (SELECT min(id) FROM %3)), "
                                                "greatest((SELECT max(%1) FROM %2), (SELECT max(id) FROM %3))")
                                     .arg(table.key, table.name, table.owner));
    if (!range.step() || range.value(0).isNull())
        return {};
    return {range.value(0).toLongLong(), range.value(1).toLongLong()};
}

int ServerRecount::stepWidth(Kept kept) const
{
    return std::max(1, keysPerStep_ / keptTable(int(kept)).articlesPerKey);
}

bool ServerRecount::recountTable(Kept kept, const Range &range)
{
    Statement compare(connection_, compareSql(keptTable(int(kept))));
    const int width = stepWidth(kept);
    for (qint64 from = range.first; from <= range.last; from += width) {
        const std::vector<qint64> keys = differing(compare, from, std::min(range.last, from + width - 1));
        if (!repair(kept, keys))
            return false;
        ++done_;
        if (!proceed() && done_ < total_)
            return false;
    }
    return true;
}

// In a transaction of its own only to plan it without the server's just-in-time
// compiling: the comparison of a step is costed high enough for it, and compiling took a
// third of the step's time on the large store. It takes no lock that a save waits for.
std::vector<qint64> ServerRecount::differing(Statement &compare, qint64 from, qint64 to)
{
    TransactionGuard transaction(connection_);
    connection_.execute(QStringLiteral("SET LOCAL jit = off"));
    compare.reset();
    compare.bind(1, from);
    compare.bind(2, to);
    std::vector<qint64> keys;
    while (compare.step())
        keys.push_back(compare.value(0).toLongLong());
    transaction.commit();
    return keys;
}

// Before each transaction the progress may stop the recount: what was compared and not
// yet rewritten stays as it was.
bool ServerRecount::repair(Kept kept, const std::vector<qint64> &keys)
{
    for (size_t at = 0; at < keys.size(); at += repairBatch) {
        if (!proceed())
            return false;
        const std::vector<qint64> batch(keys.begin() + qsizetype(at),
                                        keys.begin() + qsizetype(std::min(keys.size(), at + repairBatch)));
        for (int attempt = 1;; ++attempt) {
            try {
                repairOnce(kept, batch);
                break;
            } catch (const SqlError &error) {
                // A deadlock with a till's save (a movement moved between two articles
                // locks them in its own order): the server ended this side; run it again.
                if (attempt >= attempts || !error.refusal().retryable || connection_.inTransaction())
                    throw;
            }
        }
    }
    return true;
}

void ServerRecount::repairOnce(Kept kept, const std::vector<qint64> &keys)
{
    for (std::vector<qint64> &rows : pending_)
        rows.clear();
    TransactionGuard transaction(connection_);
    const QString list = keyList(keys);
    if (kept == Kept::Cards) {
        note(kept, repairCards(list));
    } else {
        const std::vector<qint64> rewritten = repairRowsKept(kept, list);
        note(kept, rewritten);
        if (kept == Kept::Articles)
            repairFollowers(rewritten);
    }
    transaction.commit();
    for (int k = 0; k < keptTables; ++k)
        for (const qint64 key : pending_[k])
            rewritten_[k].insert(key);
}

// Articles' and consignors' totals rows stay as long as their article or consignor does,
// and every writer locks the row before it counts. A missing row is inserted first: a
// till that recounts the same article meanwhile waits for this insert instead of adding
// its own. Then the rows are locked in key order and counted again under the locks.
std::vector<qint64> ServerRecount::repairRowsKept(Kept kept, const QString &keys)
{
    const KeptTable &table = keptTable(int(kept));
    const QString all = table.key + QStringLiteral(", ") + table.columns.join(QStringLiteral(", "));
    std::vector<qint64> rewritten =
        ids(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 r WHERE r.%4 = ANY(?1::bigint[]) "
                           "AND NOT EXISTS (SELECT 1 FROM %1 s WHERE s.%4 = r.%4) ON CONFLICT (%4) DO NOTHING "
                           "RETURNING %4")
                .arg(table.name, all, table.recount, table.key),
            keys);
    ids(QStringLiteral("SELECT %2 FROM %1 WHERE %2 = ANY(?1::bigint[]) ORDER BY %2 FOR UPDATE").arg(table.name, table.key),
        keys);
    const std::vector<qint64> removed =
        ids(QStringLiteral("DELETE FROM %1 s WHERE s.%2 = ANY(?1::bigint[]) "
                           "AND NOT EXISTS (SELECT 1 FROM %3 o WHERE o.id = s.%2) RETURNING s.%2")
                .arg(table.name, table.key, table.owner),
            keys);
    QStringList assignments;
    for (const QString &column : table.columns)
        assignments << QStringLiteral("%1 = r.%1").arg(column);
    const std::vector<qint64> updated =
        ids(QStringLiteral("UPDATE %1 s SET %2 FROM (SELECT %3 FROM %4 WHERE %5 = ANY(?1::bigint[])) r "
                           "WHERE s.%5 = r.%5 AND (%6) IS DISTINCT FROM (%7) RETURNING s.%5")
                .arg(table.name, assignments.join(QStringLiteral(", ")), all, table.recount, table.key,
                     columnsOf(QStringLiteral("s"), table.columns), columnsOf(QStringLiteral("r"), table.columns)),
            keys);
    rewritten.insert(rewritten.end(), removed.begin(), removed.end());
    rewritten.insert(rewritten.end(), updated.begin(), updated.end());
    return rewritten;
}

// A card's extremes are rewritten by the triggers under a lock of the card itself (its
// totals row comes and goes with its articles).
std::vector<qint64> ServerRecount::repairCards(const QString &keys)
{
    ids(QStringLiteral("SELECT id FROM card WHERE id = ANY(?1::bigint[]) ORDER BY id FOR NO KEY UPDATE"), keys);
    std::vector<qint64> rewritten =
        ids(QStringLiteral("DELETE FROM cardsum s WHERE s.id_card = ANY(?1::bigint[]) AND NOT EXISTS "
                           "(SELECT 1 FROM tovar t JOIN tovarsum ts ON ts.id_tovar = t.id WHERE t.id_card = s.id_card) "
                           "RETURNING s.id_card"),
            keys);
    const std::vector<qint64> written =
        ids(QStringLiteral("INSERT INTO cardsum AS s (id_card, kolmax, kolmin) SELECT id_card, kolmax, kolmin "
                           "FROM cardsumrecount WHERE id_card = ANY(?1::bigint[]) ON CONFLICT (id_card) DO UPDATE "
                           "SET kolmax = excluded.kolmax, kolmin = excluded.kolmin "
                           "WHERE (s.kolmax, s.kolmin) IS DISTINCT FROM (excluded.kolmax, excluded.kolmin) "
                           "RETURNING s.id_card"),
            keys);
    rewritten.insert(rewritten.end(), written.begin(), written.end());
    return rewritten;
}

// The cards and consignors of the articles rewritten follow them in the same transaction,
// locked after the articles as the triggers lock them.
void ServerRecount::repairFollowers(const std::vector<qint64> &articles)
{
    if (articles.empty())
        return;
    const std::vector<qint64> cards =
        ids(QStringLiteral("SELECT DISTINCT id_card FROM tovar WHERE id = ANY(?1::bigint[]) AND id_card IS NOT NULL "
                           "ORDER BY 1"),
            keyList(articles));
    if (cards.empty())
        return;
    const QString cardList = keyList(cards);
    note(Kept::Cards, repairCards(cardList));
    const std::vector<qint64> consignors =
        ids(QStringLiteral("SELECT DISTINCT id_fiz FROM card WHERE id = ANY(?1::bigint[]) AND id_fiz IS NOT NULL "
                           "ORDER BY 1"),
            cardList);
    if (!consignors.empty())
        note(Kept::Consignors, repairRowsKept(Kept::Consignors, keyList(consignors)));
}

std::vector<qint64> ServerRecount::ids(const QString &sql, const QString &keys)
{
    Statement statement(connection_, sql);
    statement.bind(1, keys);
    std::vector<qint64> found;
    while (statement.step())
        found.push_back(statement.value(0).toLongLong());
    return found;
}

void ServerRecount::note(Kept kept, const std::vector<qint64> &keys)
{
    std::vector<qint64> &rows = pending_[int(kept)];
    rows.insert(rows.end(), keys.begin(), keys.end());
}

bool ServerRecount::proceed()
{
    return !progress_ || progress_(done_, total_);
}
