#pragma once

#include "TotalsRecount.h"

#include <QSet>
#include <QString>

#include <functional>
#include <vector>

class Connection;
class Statement;

// The recount of the kept totals on a server while the workstations sell. For each kept
// table in the file's order (articles, cards, consignors) it compares a range of keys at
// a time with the table's recount view, in a statement that locks nothing, and rewrites
// the rows that differed in short transactions of at most repairBatch keys. Each one locks
// its rows as the triggers do and in their order (the articles' totals rows, the cards,
// the consignors' totals rows) and only then counts them again, so a sale committed
// meanwhile is in the count and a sale still open waits and recounts after it: no sale is
// overwritten with a stale total. The cards and consignors of the articles rewritten are
// recounted in the same transaction, so whatever a stop leaves behind is right.
class ServerRecount
{
public:
    ServerRecount(Connection &connection, TotalsRecount::Progress progress, int keysPerStep);

    // Throws SqlError.
    TotalsRecount::Outcome run();

    // Keys rewritten in one transaction at most: a till that sells one of them waits for
    // that transaction only.
    static constexpr int repairBatch = 500;

private:
    enum class Kept { Articles, Cards, Consignors };
    static constexpr int keptTables = 3;
    struct Range
    {
        qint64 first = 0;
        qint64 last = -1;
        int steps(int width) const { return last < first ? 0 : int((last - first) / width + 1); }
    };

    Range keyRange(Kept kept);
    int stepWidth(Kept kept) const;
    std::vector<qint64> differing(Statement &compare, qint64 from, qint64 to);
    bool recountTable(Kept kept, const Range &range);
    bool repair(Kept kept, const std::vector<qint64> &keys);
    void repairOnce(Kept kept, const std::vector<qint64> &keys);
    std::vector<qint64> repairRowsKept(Kept kept, const QString &keys);
    std::vector<qint64> repairCards(const QString &keys);
    void repairFollowers(const std::vector<qint64> &articles);
    std::vector<qint64> ids(const QString &sql, const QString &keys);
    void note(Kept kept, const std::vector<qint64> &keys);
    bool proceed();

    Connection &connection_;
    TotalsRecount::Progress progress_;
    int keysPerStep_;
    int done_ = 0;
    int total_ = 0;
    // The rows rewritten, by table: a card rewritten after two batches of its articles
    // counts once.
    QSet<qint64> rewritten_[keptTables];
    // The rows rewritten by the transaction under way, counted once it commits.
    std::vector<qint64> pending_[keptTables];
};
