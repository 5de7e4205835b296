#include "FileRecount.h"

#include "SqliteBusyWait.h"

#include <sqlite3.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace {

// A table of kept totals on the file: its key and other columns, the view that recounts
// it (the one its triggers recount from), the table whose keys it shares, and what makes
// one of its rows a left-over (s: the kept row).
struct FileTable
{
    const char *name;
    const char *key;
    const char *columns[9];
    const char *recount;
    const char *owner;
    const char *leftOver;
    // About how many articles one key stands for in the recount's work (as on a server,
    // ServerRecount): a step covers keys worth TotalsRecount::keysPerStep articles.
    int articlesPerKey;
};

const FileTable fileTables[] = {
    {"TovarSum", "Id_Tovar",
     {"SumPKol", "SumPKolCena", "SumVKol", "SumVKolCena", "SumMinus", "SumUcenka", "KolTek", "CenaTek", "SumKomissiya"},
     "TovarSumRecount", "Tovar", "NOT EXISTS (SELECT 1 FROM Tovar t WHERE t.Id = s.Id_Tovar)", 1},
    // A card without articles that have totals has no extremes.
    {"CardSum", "Id_Card", {"KolMax", "KolMin"}, "CardSumRecount", "Card",
     "NOT EXISTS (SELECT 1 FROM Tovar t JOIN TovarSum ts ON ts.Id_Tovar = t.Id WHERE t.Id_Card = s.Id_Card)", 5},
    {"FizSum", "Id_Fiz", {"Prodano", "Komissiya", "KVyplate", "Vyplacheno", "Saldo"}, "FizSumRecount", "Fiz",
     "NOT EXISTS (SELECT 1 FROM Fiz f WHERE f.Id = s.Id_Fiz)", 16},
};
constexpr int tableCount = int(std::size(fileTables));

QByteArray columnList(const FileTable &table)
{
    QByteArray list = table.key;
    for (const char *column : table.columns)
        if (column)
            list += QByteArray(", ") + column;
    return list;
}

// The left-over rows of a range go, and the rows that differ from the recount or are
// missing are written from it; the rows changed by both are the rows that differed.
QByteArray rewriteSql(const FileTable &table)
{
    const QByteArray columns = columnList(table);
    QByteArray fromRecount = QByteArray("r.") + table.key;
    QByteArray differs = QByteArray("s.") + table.key + " IS NULL";
    for (const char *column : table.columns) {
        if (!column)
            continue;
        fromRecount += QByteArray(", r.") + column;
        differs += QByteArray(" OR s.") + column + " IS NOT r." + column;
    }
    return QByteArray("DELETE FROM ") + table.name + " AS s WHERE s." + table.key + " BETWEEN ?1 AND ?2 AND "
         + table.leftOver + "; INSERT OR REPLACE INTO " + table.name + " (" + columns + ") SELECT " + fromRecount
         + " FROM " + table.recount + " r LEFT JOIN " + table.name + " s ON s." + table.key + " = r." + table.key
         + " WHERE r." + table.key + " BETWEEN ?1 AND ?2 AND (" + differs + ")";
}

// A statement of the file, finalized when it goes.
class FileStatement
{
public:
    FileStatement(sqlite3 *db, const char *sql, const char **tail = nullptr) : db_(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, tail) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~FileStatement() { sqlite3_finalize(statement_); }
    FileStatement(const FileStatement &) = delete;
    FileStatement &operator=(const FileStatement &) = delete;

    // Binds the range to ?1 and ?2 where the statement has them; true with a row.
    bool run(qint64 from, qint64 to)
    {
        if (!statement_)
            return false;
        if (sqlite3_bind_parameter_count(statement_) >= 2) {
            sqlite3_bind_int64(statement_, 1, from);
            sqlite3_bind_int64(statement_, 2, to);
        }
        const int rc = sqlite3_step(statement_);
        SqliteBusyWait::finished();
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db_));
        return rc == SQLITE_ROW;
    }
    qint64 column(int c) const { return sqlite3_column_int64(statement_, c); }
    bool isNull(int c) const { return sqlite3_column_type(statement_, c) == SQLITE_NULL; }

private:
    sqlite3 *db_;
    sqlite3_stmt *statement_ = nullptr;
};

} // namespace

FileRecount::FileRecount(sqlite3 *db, TotalsRecount::Progress progress, int keysPerStep)
    : db_(db), progress_(std::move(progress)), keysPerStep_(std::max(1, keysPerStep))
{
}

TotalsRecount::Outcome FileRecount::run()
{
    const bool ownTransaction = sqlite3_get_autocommit(db_) != 0;
    if (ownTransaction)
        exec("BEGIN IMMEDIATE");
    try {
        Range ranges[tableCount];
        int widths[tableCount];
        int total = 0;
        for (int t = 0; t < tableCount; ++t) {
            ranges[t] = keyRange(t);
            widths[t] = std::max(1, keysPerStep_ / fileTables[t].articlesPerKey);
            total += ranges[t].last < ranges[t].first ? 0 : int((ranges[t].last - ranges[t].first) / widths[t] + 1);
        }
        TotalsRecount::Outcome outcome;
        int done = 0;
        for (int t = 0; t < tableCount; ++t) {
            for (qint64 from = ranges[t].first; from <= ranges[t].last; from += widths[t]) {
                outcome.differed += int(recountRange(t, from, std::min(ranges[t].last, from + widths[t] - 1)));
                ++done;
                if (progress_ && !progress_(done, total) && done < total) {
                    if (ownTransaction)
                        exec("ROLLBACK");
                    return {0, true};
                }
            }
        }
        if (ownTransaction)
            exec("COMMIT");
        return outcome;
    } catch (...) {
        if (ownTransaction)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

FileRecount::Range FileRecount::keyRange(int table)
{
    const FileTable &kept = fileTables[table];
    const QByteArray sql = QByteArray("SELECT min(k), max(k) FROM (SELECT min(") + kept.key + ") k FROM " + kept.name
                         + " UNION ALL SELECT max(" + kept.key + ") FROM " + kept.name + " UNION ALL SELECT min(Id) FROM "
                         + kept.owner + " UNION ALL SELECT max(Id) FROM " + kept.owner + ")";
    FileStatement range(db_, sql.constData());
    if (!range.run(0, 0) || range.isNull(0))
        return {};
    return {range.column(0), range.column(1)};
}

qint64 FileRecount::recountRange(int table, qint64 from, qint64 to)
{
    const QByteArray sql = rewriteSql(fileTables[table]);
    qint64 changed = 0;
    const char *next = sql.constData();
    while (next && *next) {
        FileStatement statement(db_, next, &next);
        statement.run(from, to);
        changed += sqlite3_changes(db_);
    }
    return changed;
}

void FileRecount::exec(const QByteArray &sql)
{
    char *error = nullptr;
    const int rc = sqlite3_exec(db_, sql.constData(), nullptr, nullptr, &error);
    SqliteBusyWait::finished();
    if (rc != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}
