// Benchmark of one workstation on the server beside the file (run by hand, see
// docs/benchmarks.md): the same store as a file and copied to a PostgreSQL server
// (velmar-dbtool --copy), the same work on both in the same run, alternating:
//   - the card list opened (the statement of CardListStatement, through TDMSprav.qCardGrid);
//   - one card move: what the program reads for the panes of one card (its goods, and the
//     sales, returns and markdowns of the current article);
//   - one sale's save through the shared dataset qDProdano as the sale dialog saves it,
//     with what follows a save (the card's row read again in place, its goods again);
//   - one month's goods report (rTO with pDate1, pDate2), as the report dialog opens it.
// It writes sales: give it copies.
#include "CardPanes.h"
#include "DateSerial.h"
#include "Dataset.h"
#include "Field.h"
#include "Median.h"
#include "Parameter.h"
#include "PgEngine.h"
#include "TDMSprav.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <libpq-fe.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

double msOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

struct Store
{
    explicit Store(const QString &path) : panes(module)
    {
        module.ADOConnection1->open(path);
        report = std::make_unique<Dataset>(module.ADOConnection1);
        report->setSql({QStringLiteral("Select *"), QStringLiteral("From rTO")});
        report->addParam(QStringLiteral("pDate1"));
        report->addParam(QStringLiteral("pDate2"));
    }

    TDMSprav module;
    CardPanes panes;
    std::unique_ptr<Dataset> report;
};

struct Measure
{
    const char *what;
    std::function<void(Store &)> work;
    int repeat; // the work done this many times a run; a run's time is its mean
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <copy of a store file> <postgresql:// address of its copy> [runs]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 3 ? std::atoi(argv[3]) : 7;
    try {
        Store file(QString::fromLocal8Bit(argv[1]));
        Store server(QString::fromLocal8Bit(argv[2]));
        std::vector<Store *> stores{&file, &server};
        for (Store *store : stores)
            store->module.qCardGrid->open();
        const int cards = file.module.qCardGrid->recordCount();
        if (cards != server.module.qCardGrid->recordCount())
            throw std::runtime_error("the two stores differ: copy the file to the server first");

        // The last whole month before the store's last day, as in the period reports' benchmark.
        Dataset lastCard(file.module.ADOConnection1);
        lastCard.setSql({QStringLiteral("Select Max(DateZ) As Last From Card")});
        lastCard.open();
        const QDate end = DateSerial::toDate(lastCard.field(0)->value().toDouble());
        const QDate month(end.addMonths(-1).year(), end.addMonths(-1).month(), 1);
        const double first = DateSerial::fromDate(month), last = DateSerial::fromDate(month.addMonths(1).addDays(-1));

        QRandomGenerator random(1);
        std::vector<int> targets(50);
        for (int &target : targets)
            target = int(random.bounded(cards));
        const int saleCard = cards - 1;
        const double saleDay = DateSerial::fromDate(end);

        const std::vector<Measure> measures{
            {"card list open (qCardGrid, all cards)",
             [](Store &s) {
                 s.module.qCardGrid->close();
                 s.module.qCardGrid->open();
             },
             1},
            {"one card move (goods, sales, returns, markdowns)",
             [&, next = size_t(0)](Store &s) mutable {
                 s.module.qCardGrid->setCurrentRow(targets[next++ % targets.size()]);
             },
             int(targets.size())},
            {"one sale's save (qDProdano, then card row, goods)",
             [&](Store &s) {
                 Dataset *sales = s.module.qDProdano;
                 sales->append();
                 sales->fieldByName("DateZ")->setValue(saleDay);
                 sales->fieldByName("Kol")->setValue(1);
                 sales->fieldByName("Cena")->setValue(1.5);
                 sales->post();
             },
             5},
            {"one month's goods report (rTO)",
             [&](Store &s) {
                 s.report->close();
                 s.report->paramByName("pDate1")->setValue(first);
                 s.report->paramByName("pDate2")->setValue(last);
                 s.report->open();
             },
             1},
        };

        std::printf("%d cards; the report's month %s; %d runs, medians\n\n", cards,
                    qPrintable(month.toString("MM.yyyy")), runs);
        std::printf("| %-50s | %10s | %10s | %5s |\n", "measure", "file", "server", "ratio");
        std::printf("|%s|%s|%s|%s|\n", QByteArray(52, '-').constData(), QByteArray(12, '-').constData(),
                    QByteArray(12, '-').constData(), QByteArray(7, '-').constData());
        for (size_t m = 0; m < measures.size(); ++m) {
            const Measure &measure = measures[m];
            // The card list is opened alone; the moves and the save have the panes behind them.
            for (Store *store : stores) {
                if (m == 1)
                    store->panes.follow();
                if (m == 2)
                    store->module.qCardGrid->setCurrentRow(saleCard);
            }
            std::vector<std::vector<double>> times(stores.size());
            for (int run = -1; run < runs; ++run) { // run -1 warms up
                for (size_t s = 0; s < stores.size(); ++s) {
                    const double ms = msOf([&] {
                        for (int i = 0; i < measure.repeat; ++i)
                            measure.work(*stores[s]);
                    });
                    if (run >= 0)
                        times[s].push_back(ms / measure.repeat);
                }
            }
            const double onFile = median(times[0]), onServer = median(times[1]);
            std::printf("| %-50s | %7.2f ms | %7.2f ms | %5.2f |\n", measure.what, onFile, onServer, onServer / onFile);
            std::fflush(stdout);
        }
        std::printf("\nrTO rows: %d on the file, %d on the server\n", file.report->recordCount(),
                    server.report->recordCount());

        // The floor of the card list on the server: its statement with libpq alone, the
        // result received and kept, not one value read; with the program's session settings
        // and, alternating, with the server's defaults (what a session without them got).
        PGconn *program = PQconnectdb(argv[2]);
        PGconn *defaults = PQconnectdb(argv[2]);
        PQclear(PQexec(program, PgEngine::sessionSettings().toUtf8().constData()));
        const QByteArray cardSql = QStringLiteral("SELECT * FROM qcardgrid ORDER BY id").toUtf8();
        std::vector<double> programTimes, defaultTimes;
        for (int run = -1; run < runs; ++run) {
            const double withSettings = msOf([&] { PQclear(PQexec(program, cardSql.constData())); });
            const double withDefaults = msOf([&] { PQclear(PQexec(defaults, cardSql.constData())); });
            if (run >= 0) {
                programTimes.push_back(withSettings);
                defaultTimes.push_back(withDefaults);
            }
        }
        PQfinish(program);
        PQfinish(defaults);
        std::printf("card list's statement with libpq alone: %.2f ms with the program's session settings, "
                    "%.2f ms with the server's defaults\n",
                    median(programTimes), median(defaultTimes));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_server: %s\n", error.what());
        return 1;
    }
    return 0;
}
