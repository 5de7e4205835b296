// Benchmark of what follows every save of an article or a movement (run by hand, see
// docs/benchmarks.md): the card list brought up to date by reading it all again, as
// before, and by reading the current card's row again in place; beside the sale's own
// insert in the same run. On a copy of a store (it writes sales into it).
#include "Connection.h"
#include "Dataset.h"
#include "Field.h"
#include "Median.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_card_refresh <copy of a large store>\n");
        return 2;
    }
    Connection connection;
    connection.open(app.arguments().at(1));
    Dataset cards(&connection);
    cards.setSql({QStringLiteral("Select *"), QStringLiteral("from qCardGrid"), QStringLiteral("Order By Name")});
    cards.open();
    Dataset goods(&connection);
    goods.setSql({QStringLiteral("Select Id, Id_Card From Tovar Where Id_Card = (Select max(ID) From Card)")});
    goods.open();
    const QVariant card = goods.fieldByName(QStringLiteral("Id_Card"))->value();
    const QVariant tovar = goods.fieldByName(QStringLiteral("Id"))->value();
    cards.locate(QStringLiteral("ID"), card);
    std::printf("%d cards; sales of article %s of card %s\n", cards.recordCount(), qPrintable(tovar.toString()),
                qPrintable(card.toString()));

    const auto sell = [&] {
        connection.execute(QStringLiteral("INSERT INTO DProdano (ID_Tovar, DateZ, Kol, Cena) VALUES (%1, 46000, 1, 1)")
                               .arg(tovar.toLongLong()));
    };
    // As the program runs: a sale, then the card list brought up to date, one way or the other.
    std::vector<double> insert, whole, inPlace;
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer timer;
        timer.start();
        sell();
        insert.push_back(msSince(timer));
        timer.restart();
        cards.refreshCurrentRow(QStringLiteral("ID"));
        inPlace.push_back(msSince(timer));
    }
    for (int i = 0; i < 7; ++i) {
        sell();
        QElapsedTimer timer;
        timer.start();
        cards.close();
        cards.open();
        cards.locate(QStringLiteral("ID"), card);
        whole.push_back(msSince(timer));
    }
    std::printf("sale's insert %.2f ms; current card read in place %.2f ms; card list read again %.1f ms (medians of 7)\n",
                median(insert), median(inPlace), median(whole));
    return 0;
}
