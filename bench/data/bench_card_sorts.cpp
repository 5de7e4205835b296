// Benchmark of the card list's sort orders (run by hand, see docs/benchmarks.md): the
// list read through the data-access layer in each order a title click gives, median of 3.
#include "Connection.h"
#include "Dataset.h"
#include "Median.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <vector>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_card_sorts <large store>\n");
        return 2;
    }
    Connection connection;
    connection.open(app.arguments().at(1));
    for (const char *field : {"ID", "IsDateV", "Name", "DateZ", "DateV", "Max", "Min"}) {
        Dataset cards(&connection);
        cards.setSql({QStringLiteral("Select *"), QStringLiteral("from qCardGrid"),
                      QStringLiteral("Order By ") + QLatin1String(field)});
        std::vector<double> times;
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer timer;
            timer.start();
            cards.close();
            cards.open();
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        std::printf("Order By %-8s %8.1f ms (%d cards)\n", field, median(times), cards.recordCount());
    }
    return 0;
}
