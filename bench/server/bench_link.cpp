// Benchmark of a lost link to the server (run by hand, see docs/benchmarks.md): the server
// is restarted as an administrator restarts it (pg_ctl restart -m fast, every session
// ended; scripts/pg-test-server.sh restart), and a workstation tries its sale every 10 ms
// from the moment it heard of the break, as a clerk pressing the button again and again
// would; each attempt is refused at once while the link is down. Figures per restart: the restart itself (the server away and
// back), when the program heard of the break, when it had connected again, and when the
// first sale went through, all from the start of the restart. It writes sales: give it a
// store of its own.
#include "Connection.h"
#include "Dataset.h"
#include "Field.h"
#include "Median.h"
#include "Parameter.h"
#include "SqlError.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int attemptPauseMs = 10;

struct Round
{
    double restart = 0;  // the script's restart, down and up
    double heard = -1;   // linkLost
    double back = -1;    // linkRestored
    double saved = -1;   // the first sale through
    int refused = 0;     // attempts refused before it
};

void sell(Dataset &sales)
{
    sales.append();
    sales.fieldByName("ID_Tovar")->setValue(1);
    sales.fieldByName("DateZ")->setValue(46011);
    sales.fieldByName("Kol")->setValue(1);
    sales.fieldByName("Cena")->setValue(100);
}

Round restartAndSell(Connection &connection, Dataset &sales, const QString &serverFolder)
{
    Round round;
    QElapsedTimer clock;
    QObject listening;
    QObject::connect(&connection, &Connection::linkLost, &listening, [&] { round.heard = clock.nsecsElapsed() / 1e6; });
    QObject::connect(&connection, &Connection::linkRestored, &listening, [&] { round.back = clock.nsecsElapsed() / 1e6; });
    QProcess restart;
    clock.start();
    restart.start(QStringLiteral(VELMAR_PG_TEST_SERVER_SCRIPT), {QStringLiteral("restart"), serverFolder});
    sell(sales);
    while (round.saved < 0) {
        // The script takes a while before the server stops: the clerk's attempts begin once
        // the program has heard of the break.
        if (round.heard >= 0) {
            try {
                sales.post();
                round.saved = clock.nsecsElapsed() / 1e6;
            } catch (const SqlError &) {
                ++round.refused;
            }
        }
        if (restart.state() == QProcess::NotRunning && round.restart == 0)
            round.restart = clock.nsecsElapsed() / 1e6;
        QCoreApplication::processEvents(QEventLoop::AllEvents, attemptPauseMs);
        QThread::msleep(attemptPauseMs);
    }
    restart.waitForFinished(60000);
    if (round.restart == 0)
        round.restart = clock.nsecsElapsed() / 1e6;
    return round;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SERVER_FOLDER 'postgresql:///store?host=SERVER_FOLDER&user=velmar' [rounds]\n",
                     argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString address = QString::fromLocal8Bit(argv[2]);
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 10;
    Connection connection;
    connection.open(address);
    Dataset sales(&connection);
    sales.setSql({"Select *", "from qDProdano", "where Id_Tovar=:ID_Tovar"});
    sales.paramByName("ID_Tovar")->setValue(1);
    sales.open();
    sell(sales);
    sales.post(); // the writer's catalogue read, the triggers planned: not the break's cost

    std::vector<double> restart, heard, back, saved, afterUp;
    std::printf("round  restart ms  heard ms  connected ms  first sale ms  after the server was up ms  refused\n");
    for (int i = 1; i <= rounds; ++i) {
        const Round round = restartAndSell(connection, sales, folder);
        std::printf("%5d  %10.0f  %8.0f  %12.0f  %13.0f  %26.0f  %7d\n", i, round.restart, round.heard, round.back,
                    round.saved, round.saved - round.restart, round.refused);
        restart.push_back(round.restart);
        heard.push_back(round.heard);
        back.push_back(round.back);
        saved.push_back(round.saved);
        afterUp.push_back(round.saved - round.restart);
        QThread::msleep(500);
    }
    std::printf("median %10.0f  %8.0f  %12.0f  %13.0f  %26.0f\n", median(restart), median(heard), median(back),
                median(saved), median(afterUp));
    std::printf("max    %10.0f  %8.0f  %12.0f  %13.0f  %26.0f\n", *std::max_element(restart.begin(), restart.end()),
                *std::max_element(heard.begin(), heard.end()), *std::max_element(back.begin(), back.end()),
                *std::max_element(saved.begin(), saved.end()), *std::max_element(afterUp.begin(), afterUp.end()));
    return 0;
}
