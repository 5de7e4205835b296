// Benchmark of the settlements with consignors (run by hand, see docs/benchmarks.md) on a
// store of schema version 3 (the large demo store):
//  1. the consignor list with balances (qFizSaldo, as the window reads it through the
//     data layer) beside the consignors alone (Fiz) in the same run;
//  2. one sale's save as the sale dialog writes it, with the balances kept by the
//     triggers, beside the same save on a copy whose triggers keep only the stock totals
//     (the version-2 program).
// The store is copied twice beside the file; the file itself is left alone.
#include "Connection.h"
#include "Dataset.h"
#include "Field.h"
#include "Median.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <cstdio>
#include <vector>

namespace {

double openMs(Connection &connection, const QStringList &sql, int *rows = nullptr)
{
    Dataset list(&connection);
    list.setSql(sql);
    QElapsedTimer timer;
    timer.start();
    list.open();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (rows)
        *rows = list.recordCount();
    return ms;
}

void listFigures(const QString &path)
{
    Connection connection;
    connection.open(path);
    const QStringList balances = {"Select *", "from qFizSaldo", "Order By Name, Id"};
    const QStringList persons = {"Select *", "from Fiz", "Order By Name"};
    int rows = 0;
    const double firstBalances = openMs(connection, balances, &rows);
    std::vector<double> withBalances, alone;
    for (int i = 0; i < 5; ++i) {
        withBalances.push_back(openMs(connection, balances));
        alone.push_back(openMs(connection, persons));
    }
    std::printf("consignor list, %d rows: with balances (qFizSaldo) median %.0f ms (first %.0f ms); "
                "Fiz alone median %.0f ms\n",
                rows, median(withBalances), firstBalances, median(alone));
}

// The version-2 triggers: an article's recount does not count its commission, and a
// card's recount asks for no consignor's.
void keepStockTotalsOnly(const QString &path)
{
    Connection connection;
    connection.open(path);
    connection.execute(QStringLiteral(R"(
        DROP TRIGGER RecountCard_Do;
        CREATE TRIGGER RecountCard_Do AFTER INSERT ON RecountCard BEGIN
            DELETE FROM CardSum WHERE Id_Card = new.Id_Card;
            INSERT INTO CardSum (Id_Card, KolMax, KolMin)
            SELECT Id_Card, KolMax, KolMin FROM CardSumRecount WHERE Id_Card = new.Id_Card;
            DELETE FROM RecountCard;
        END;
        DROP VIEW TovarSumRecount;
        CREATE VIEW TovarSumRecount AS
        SELECT Id_Tovar, SumPKol, SumPKolCena, SumVKol, SumVKolCena, SumMinus, SumUcenka,
               coalesce(Kol1, 0) - SumPKol - SumVKol AS KolTek,
               round(coalesce(Cena1, 0) - SumMinus, 2) AS CenaTek, 0 AS SumKomissiya
        FROM (SELECT t.Id AS Id_Tovar, t.Kol1 AS Kol1, t.Cena1 AS Cena1,
               (SELECT coalesce(sum(Kol), 0) FROM DProdano WHERE ID_Tovar = t.Id) AS SumPKol,
               (SELECT round(coalesce(sum(round(Kol * Cena, 2)), 0), 2) FROM DProdano WHERE ID_Tovar = t.Id) AS SumPKolCena,
               (SELECT coalesce(sum(Kol), 0) FROM DVozvrat WHERE ID_Tovar = t.Id) AS SumVKol,
               (SELECT round(coalesce(sum(round(Kol * Cena, 2)), 0), 2) FROM DVozvrat WHERE ID_Tovar = t.Id) AS SumVKolCena,
               (SELECT round(coalesce(sum(Minus), 0), 2) FROM DUcenka WHERE ID_Tovar = t.Id) AS SumMinus,
               (SELECT round(coalesce(sum(round(Kol * Minus, 2)), 0), 2) FROM DUcenka WHERE ID_Tovar = t.Id) AS SumUcenka
        FROM Tovar t);)"));
}

// Sales of one unit of random articles (the same ones for the same seed), each its own
// save, as the sale dialog posts them.
std::vector<double> saleSaves(const QString &path, int saves, quint32 seed)
{
    Connection connection;
    connection.open(path);
    Dataset count(&connection);
    count.setSql({"Select max(Id) As N, (Select max(ID) From DProdano) As M", "from Tovar"});
    count.open();
    const int articles = count.fieldByName(QStringLiteral("N"))->asInteger();
    int id = count.fieldByName(QStringLiteral("M"))->asInteger();
    Dataset sales(&connection);
    sales.setSql({"Select *", "From DProdano", "Where ID_Tovar = 0"});
    sales.open();
    QRandomGenerator random(seed);
    std::vector<double> each;
    for (int i = 0; i < saves; ++i) {
        QElapsedTimer one;
        one.start();
        sales.append();
        sales.fieldByName(QStringLiteral("ID"))->setValue(++id);
        sales.fieldByName(QStringLiteral("ID_Tovar"))->setValue(1 + int(random.bounded(quint32(articles))));
        sales.fieldByName(QStringLiteral("DateZ"))->setValue(46350);
        sales.fieldByName(QStringLiteral("Kol"))->setValue(1);
        sales.fieldByName(QStringLiteral("Cena"))->setValue(99.5);
        sales.post();
        each.push_back(double(one.nsecsElapsed()) / 1e6);
    }
    return each;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_settlements <store of version 3>\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    listFigures(path);

    const QString kept = path + QStringLiteral(".kept.db");
    const QString stockOnly = path + QStringLiteral(".stock-only.db");
    for (const QString &copy : {kept, stockOnly}) {
        QFile::remove(copy);
        QFile::copy(path, copy);
    }
    keepStockTotalsOnly(stockOnly);
    const int saves = 200;
    // In turns, so that the disk's moods fall on both alike.
    std::vector<double> withBalances, without;
    for (quint32 round = 1; round <= 4; ++round) {
        for (double ms : saleSaves(kept, saves / 4, round))
            withBalances.push_back(ms);
        for (double ms : saleSaves(stockOnly, saves / 4, round))
            without.push_back(ms);
    }
    std::printf("one sale's save (%d each): balances kept median %.2f ms; stock totals only median %.2f ms\n", saves,
                median(withBalances), median(without));
    QFile::remove(kept);
    QFile::remove(stockOnly);
    return 0;
}
