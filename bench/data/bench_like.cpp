// Benchmark of the program's Cyrillic-aware like (run by hand, see docs/benchmarks.md): a
// scan of a million descriptions with like('%…%', Opis) through the program's function,
// beside SQLite's built-in like on the same rows in the same run (the built-in one ignores
// the case of Latin letters only, so it is the speed to compare with, not the answer).
#include "SqlFunctions.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace {

const char *const words[] = {"ШУБА", "норковая", "Ваза", "ХРУСТАЛЬ", "часы", "Настенные", "ёлочная", "ИГРУШКА",
                             "Lamp", "desk", "синий", "ЗЕЛЁНЫЙ", "10-12", "№5", "кожа", "Italy"};

void fill(const QString &path, int rows)
{
    QFile::remove(path);
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_exec(db, "PRAGMA synchronous = OFF; CREATE TABLE T (Opis TEXT); BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO T VALUES (?1)", -1, &insert, nullptr);
    QRandomGenerator random(21);
    for (int i = 0; i < rows; ++i) {
        QByteArray text;
        for (int w = 0, n = int(random.bounded(2, 6)); w < n; ++w)
            text += QByteArray(words[random.bounded(16)]) + ' ';
        sqlite3_bind_text(insert, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

double countMs(sqlite3 *db, const char *sql, int *count)
{
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    QElapsedTimer timer;
    timer.start();
    sqlite3_step(statement);
    *count = sqlite3_column_int(statement, 0);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    sqlite3_finalize(statement);
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString path = QDir(app.arguments().value(1, QDir::tempPath())).filePath(QStringLiteral("bench_like.db"));
    const int rows = 1000000;
    fill(path, rows);

    sqlite3 *raw = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &raw);
    sqlite3 *program = nullptr; // as every connection of the program: its like registered
    sqlite3_open(QFile::encodeName(path).constData(), &program);
    SqlFunctions::registerAll(program, nullptr);
    const char *const patterns[] = {"SELECT count(*) FROM T WHERE Opis LIKE '%настенные%'",
                                    "SELECT count(*) FROM T WHERE Opis LIKE '%lamp%'",
                                    "SELECT count(*) FROM T WHERE Opis LIKE 'шуба%'"};
    std::printf("%d rows\n", rows);
    for (const char *sql : patterns) {
        int warm = 0;
        countMs(raw, sql, &warm); // pages into the cache for both
        int builtInRows = 0, programRows = 0;
        double builtIn = 1e9, ours = 1e9;
        for (int round = 0; round < 3; ++round) {
            builtIn = std::min(builtIn, countMs(raw, sql, &builtInRows));
            ours = std::min(ours, countMs(program, sql, &programRows));
        }
        std::printf("%-58s built-in %7.1f ms (%d rows)  program %7.1f ms (%d rows)  ratio %.2f\n", sql, builtIn,
                    builtInRows, ours, programRows, ours / builtIn);
    }
    sqlite3_close(raw);
    sqlite3_close(program);
    QFile::remove(path);
    return 0;
}
