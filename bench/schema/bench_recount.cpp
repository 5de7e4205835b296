// Benchmark of "Пересчитать итоги" (run by hand, see docs/benchmarks.md) on a copy of a
// store, a file or a server's: the recount once as the totals are, then once more after
// every 50th article's, card's and consignor's kept totals were spoilt behind the
// triggers. For each: the time, the rows found differing, the steps the progress was
// told of and the longest span between two of its calls (the longest the program goes
// without a look at its window's "Отмена"). It spoils totals and puts them right again:
// give it a copy.
#include "Connection.h"
#include "SqlError.h"
#include "TotalsRecount.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

namespace {

void recount(Connection &connection, const char *title)
{
    QElapsedTimer clock, step;
    clock.start();
    step.start();
    qint64 slowestStep = 0;
    int steps = 0;
    const TotalsRecount::Outcome outcome = TotalsRecount::run(connection, [&](int done, int) {
        slowestStep = std::max(slowestStep, step.restart());
        steps = done;
        return true;
    });
    std::printf("%s: %lld ms, %d rows differing, %d steps, longest between two looks %lld ms\n", title, clock.elapsed(),
                outcome.differed, steps, slowestStep);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <copy of a store: a file or a postgresql:// address>\n", argv[0]);
        return 2;
    }
    try {
        Connection connection;
        connection.open(QString::fromLocal8Bit(argv[1]));
        recount(connection, "totals as they are");
        connection.execute("UPDATE TovarSum SET SumPKol = SumPKol + 1 WHERE Id_Tovar % 50 = 0;"
                           "UPDATE CardSum SET KolMax = KolMax + 1 WHERE Id_Card % 50 = 0;"
                           "UPDATE FizSum SET Saldo = Saldo + 1 WHERE Id_Fiz % 50 = 0");
        recount(connection, "every 50th spoilt");
        return 0;
    } catch (const SqlError &error) {
        std::fprintf(stderr, "bench_recount: %s\n", qPrintable(error.message()));
    }
    return 1;
}
