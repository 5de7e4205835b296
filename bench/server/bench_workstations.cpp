// Benchmark of several workstations on one store on a server (run by hand, see
// docs/benchmarks.md): the bench starts itself as workstation processes, each with its own
// connection, which post sales at the same moment through the sales list (qDProdano's
// statement, a Dataset appended and posted: the same writer and triggers as the sale
// dialog's save) on the same articles of a few cards, each in its own shuffled order.
// Figures: sales a second overall, each workstation's slowest save, the saves the server
// rolled back (deadlocks and other failed transactions, from pg_stat_database), and at the
// end every sale counted and the kept totals equal to a recount (TotalsRecount).
// With --recount a second run follows: the same workstations sell while "Пересчитать
// итоги" runs on the bench's own connection over totals made to drift, until it ends;
// each workstation's slowest save then stands beside the first run's.
// It writes sales, raises the articles' intake and spoils kept totals: give it a copy of a store.
#include "Connection.h"
#include "Dataset.h"
#include "Field.h"
#include "Median.h"
#include "Parameter.h"
#include "SqlError.h"
#include "TotalsRecount.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr double slowSaveMs = 50;

QString scalar(Connection &connection, const QString &sql)
{
    Dataset query(&connection);
    query.setSql({sql});
    query.open();
    return query.isEmpty() ? QString() : query.field(0)->asString();
}

struct Article
{
    int id;
    double price;
};

// Whether the parent has written "stop" (sales 0: the workstation sells until then).
bool stopAsked()
{
    pollfd input{0, POLLIN, 0};
    if (poll(&input, 1, 0) <= 0)
        return false;
    char line[16];
    return !std::fgets(line, sizeof line, stdin) || QByteArray(line).trimmed() == "stop";
}

// One workstation process: waits for "go" on its input, posts its sales (or sells until
// "stop" when sales is 0), and prints
// "done <sales> <first ms> <last ms> <slowest ms> <median ms> <saves over the goal> <first save ms>"
// (times on the system's monotonic clock, so the parent can join the processes' spans).
int runWorkstation(const QString &address, int number, int sales, const std::vector<Article> &articles, double day)
{
    Connection connection;
    connection.open(address);
    Dataset list(&connection);
    list.setSql({"Select *", "from qDProdano", "where Id_Tovar=:ID_Tovar"});
    list.paramByName("ID_Tovar")->setValue(articles.front().id);
    list.open();

    // Each article equally often, in an order of this workstation's own.
    std::vector<Article> order;
    for (size_t i = 0; i < std::max<size_t>(size_t(sales), articles.size() * 50); ++i)
        order.push_back(articles[i % articles.size()]);
    QRandomGenerator random(quint32(1000 + number));
    std::shuffle(order.begin(), order.end(), random);

    std::printf("ready\n");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 1;

    std::vector<double> times;
    QElapsedTimer clock;
    clock.start();
    const qint64 first = clock.msecsSinceReference();
    for (size_t i = 0; sales > 0 ? i < size_t(sales) : !stopAsked(); ++i) {
        const Article &article = order[i % order.size()];
        QElapsedTimer save;
        save.start();
        list.append();
        list.fieldByName("ID_Tovar")->setValue(article.id);
        list.fieldByName("DateZ")->setValue(day);
        list.fieldByName("Kol")->setValue(1);
        list.fieldByName("Cena")->setValue(article.price);
        list.post();
        times.push_back(double(save.nsecsElapsed()) / 1e6);
    }
    const qint64 last = clock.msecsSinceReference() + clock.elapsed();
    // The first save also reads the sales table's columns for the writer: given apart.
    const double slowest = times.size() > 1 ? *std::max_element(times.begin() + 1, times.end()) : 0;
    const auto over = std::count_if(times.begin() + 1, times.end(), [](double ms) { return ms > slowSaveMs; });
    std::printf("done %zu %lld %lld %.2f %.2f %lld %.2f\n", times.size(), first, last, slowest, median(times),
                (long long)over, times.front());
    std::fflush(stdout);
    return 0;
}

// 5 articles on each of `cards` cards, those with the most stock on the cards with the most.
std::vector<Article> pickArticles(Connection &office, int cards)
{
    Dataset query(&office);
    query.setSql({QStringLiteral(
        "Select id, cena1 from ("
        " Select t.id, t.cena1, t.id_card, row_number() over (partition by t.id_card order by s.koltek desc, t.id) as n"
        " from tovar t join tovarsum s on s.id_tovar = t.id"
        " where s.koltek > 0 and t.id_card in ("
        "  Select t2.id_card from tovar t2 join tovarsum s2 on s2.id_tovar = t2.id where s2.koltek > 0"
        "  group by t2.id_card having count(*) >= 5 order by sum(s2.koltek) desc, t2.id_card limit %1)"
        ") a where n <= 5 order by id_card, id").arg(cards)});
    query.open();
    std::vector<Article> articles;
    for (query.first(); !query.eof(); query.next())
        articles.push_back({query.field(0)->value().toInt(), query.field(1)->value().toDouble()});
    if (articles.size() < size_t(cards) * 5)
        throw std::runtime_error("the store has too few cards with goods in stock");
    return articles;
}

struct Stats
{
    qint64 rollbacks = 0;
    qint64 deadlocks = 0;
};

// The database's failed transactions and deadlocks as the server has counted them so far
// (its counters are written a moment after each transaction: wait for them to settle).
Stats serverStats(Connection &office)
{
    QThread::msleep(1500);
    office.execute("Select pg_stat_clear_snapshot()");
    Dataset query(&office);
    query.setSql({"Select xact_rollback, deadlocks from pg_stat_database where datname = current_database()"});
    query.open();
    return {query.field(0)->value().toLongLong(), query.field(1)->value().toLongLong()};
}

struct Result
{
    qint64 sales = 0, first = 0, last = 0, over = 0;
    double slowest = 0, median = 0, firstSave = 0;
};

// The workstation processes of one run, started and let go at the same moment.
class Workstations
{
public:
    Workstations(const QString &address, int processes, int sales, const QString &articles, double day)
    {
        for (int i = 0; i < processes; ++i) {
            auto child = std::make_unique<QProcess>();
            child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child->start(QCoreApplication::applicationFilePath(),
                         {"--workstation", address, QString::number(i), QString::number(sales), articles,
                          QString::number(day, 'f', 1)});
            children_.push_back(std::move(child));
        }
        for (auto &child : children_)
            if (line(*child) != "ready")
                throw std::runtime_error("a workstation process could not start");
        tell("go");
    }

    // Workstations that sell until told: they stop after their sale under way.
    void stop() { tell("stop"); }

    std::vector<Result> results()
    {
        std::vector<Result> results;
        for (auto &child : children_) {
            const QStringList done = line(*child).split(' ');
            child->waitForFinished();
            if (done.size() != 8 || done[0] != "done")
                throw std::runtime_error("a workstation process failed");
            results.push_back({done[1].toLongLong(), done[2].toLongLong(), done[3].toLongLong(), done[6].toLongLong(),
                               done[4].toDouble(), done[5].toDouble(), done[7].toDouble()});
        }
        return results;
    }

private:
    static QString line(QProcess &child)
    {
        while (!child.canReadLine())
            if (!child.waitForReadyRead(600000))
                throw std::runtime_error("a workstation process ended without its figures");
        return QString::fromUtf8(child.readLine()).trimmed();
    }

    void tell(const QByteArray &word)
    {
        for (auto &child : children_) {
            child->write(word + "\n");
            child->waitForBytesWritten();
        }
    }

    std::vector<std::unique_ptr<QProcess>> children_;
};

qint64 report(const char *title, const std::vector<Result> &results)
{
    std::printf("%s\n", title);
    qint64 first = results.front().first, last = results.front().last, sales = 0;
    for (size_t i = 0; i < results.size(); ++i) {
        const Result &r = results[i];
        first = std::min(first, r.first);
        last = std::max(last, r.last);
        sales += r.sales;
        std::printf("  workstation %zu: %lld sales in %lld ms, median save %.2f ms, first save %.2f ms, "
                    "slowest after it %.2f ms, %lld over %.0f ms\n",
                    i + 1, r.sales, r.last - r.first, r.median, r.firstSave, r.slowest, r.over, slowSaveMs);
    }
    const double seconds = double(last - first) / 1000;
    std::printf("  overall: %lld sales in %.2f s, %.0f sales a second\n", sales, seconds, double(sales) / seconds);
    return sales;
}

// Spoils the kept totals of every 50th article and of the articles sold, so that the
// recount has rows to rewrite while the workstations sell those very articles.
int spoilTotals(Connection &office, const QString &soldIds)
{
    office.execute(QStringLiteral("Update tovarsum set sumpkol = sumpkol + 1, koltek = koltek - 1 "
                                  "where id_tovar % 50 = 0 or id_tovar in (%1)").arg(soldIds));
    return office.changes();
}

// Runs the recount while the workstations sell, and stops them once it has ended. The
// longest span between two of its progress calls is its slowest step (a comparison or a
// transaction of rewrites).
qint64 recountWhileSelling(Connection &office, Workstations &workstations)
{
    QElapsedTimer clock, step;
    clock.start();
    step.start();
    qint64 slowestStep = 0;
    int steps = 0;
    const TotalsRecount::Outcome outcome = TotalsRecount::run(office, [&](int done, int) {
        slowestStep = std::max(slowestStep, step.restart());
        steps = done;
        return true;
    });
    const qint64 spent = clock.elapsed();
    workstations.stop();
    std::printf("recount while selling: %lld ms, %d steps, slowest step %lld ms, %d rows rewritten\n", spent, steps,
                slowestStep, outcome.differed);
    return spent;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    try {
        if (argc == 7 && QByteArray(argv[1]) == "--workstation") {
            std::vector<Article> articles;
            for (const QString &pair : QString::fromUtf8(argv[5]).split(',')) {
                const QStringList parts = pair.split(':');
                articles.push_back({parts[0].toInt(), parts[1].toDouble()});
            }
            return runWorkstation(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), articles,
                                  std::atof(argv[6]));
        }
        if (argc < 2) {
            std::fprintf(stderr,
                         "usage: %s <postgresql:// address of a copy of a store> [workstations] [sales each] [--recount]\n",
                         argv[0]);
            return 2;
        }
        const QString address = QString::fromLocal8Bit(argv[1]);
        const int processes = argc > 2 ? std::atoi(argv[2]) : 4;
        const int sales = argc > 3 ? std::atoi(argv[3]) : 1000;
        const bool withRecount = argc > 4 && QByteArray(argv[4]) == "--recount";

        Connection office;
        office.open(address);
        const std::vector<Article> articles = pickArticles(office, 4);
        QStringList ids, pairs;
        for (const Article &article : articles) {
            ids << QString::number(article.id);
            pairs << QStringLiteral("%1:%2").arg(article.id).arg(article.price, 0, 'f', 2);
        }
        // Receipts first, so that no article's stock runs out (the run beside the recount
        // sells for as long as the recount takes).
        const int each = (processes * sales * (withRecount ? 20 : 1) + int(articles.size()) - 1) / int(articles.size());
        office.execute(QStringLiteral("Update Tovar set Kol1 = Kol1 + %1 where ID in (%2)").arg(each).arg(ids.join(',')));
        const double day = scalar(office, "Select max(DateZ) from Card").toDouble();
        const int soldBefore = scalar(office, "Select count(*) from DProdano").toInt();
        std::printf("%d workstations on %zu articles of 4 cards (%s)\n", processes, articles.size(),
                    qPrintable(ids.join(' ')));
        std::fflush(stdout);

        const Stats before = serverStats(office);
        qint64 sold = 0;
        {
            Workstations workstations(address, processes, sales, pairs.join(','), day);
            sold += report("selling alone:", workstations.results());
        }
        if (withRecount) {
            std::printf("kept totals spoilt: %d rows\n", spoilTotals(office, ids.join(',')));
            std::fflush(stdout);
            Workstations workstations(address, processes, 0, pairs.join(','), day);
            recountWhileSelling(office, workstations);
            sold += report("selling while the totals are recounted:", workstations.results());
        }
        const Stats after = serverStats(office);
        std::printf("server: %lld transactions rolled back, %lld deadlocks (each a save run again)\n",
                    after.rollbacks - before.rollbacks, after.deadlocks - before.deadlocks);
        const qint64 counted = scalar(office, "Select count(*) from DProdano").toInt() - soldBefore;
        std::printf("sales counted: %lld of %lld\n", counted, sold);
        QElapsedTimer recount;
        recount.start();
        const int differing = TotalsRecount::run(office);
        std::printf("kept totals differing from a recount: %d rows (recount %lld ms)\n", differing, recount.elapsed());
        return counted == sold && differing == 0 ? 0 : 1;
    } catch (const SqlError &error) {
        std::fprintf(stderr, "bench_workstations: %s\n", qPrintable(error.message()));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_workstations: %s\n", error.what());
    }
    return 1;
}
