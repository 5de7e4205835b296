// Benchmark of durability modes (run by hand, see docs/benchmarks.md): saves a second
// and the time of one sale's save, written as the sale dialog writes it (a dataset's
// post through the movement's table), in the rollback journal and in WAL mode, each
// with full sync, plus WAL with normal sync for comparison. The file lives in the folder
// given (default: the current one), so that the figures are those of that disk.
#include "Connection.h"
#include "DatabaseFactory.h"
#include "Dataset.h"
#include "Field.h"
#include "Median.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Mode
{
    const char *name;
    const char *pragmas;
};

void prepareStore(const QString &path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    DatabaseFactory::createEmpty(path);
    Connection connection;
    connection.open(path);
    connection.execute(QStringLiteral(
        "INSERT INTO Fiz (id, Name) VALUES (1, 'ИВАНОВ');"
        "INSERT INTO Card (ID, id_Fiz, DateZ) VALUES (1, 1, 45000);"
        "INSERT INTO Tovar (Id, Id_Card, Opis, ID_EdIzm, Kol1, Cena1, Procent) VALUES (1, 1, 'ЧАСЫ', 1, 100000, 10, 20);"));
}

void measure(const Mode &mode, const QString &path, int saves)
{
    prepareStore(path);
    Connection connection;
    connection.open(path);
    connection.execute(QString::fromLatin1(mode.pragmas));
    Dataset sales(&connection);
    sales.setSql({QStringLiteral("Select *"), QStringLiteral("From DProdano"), QStringLiteral("Where ID_Tovar = 1")});
    sales.open();

    std::vector<double> each;
    QElapsedTimer all;
    all.start();
    for (int i = 0; i < saves; ++i) {
        QElapsedTimer one;
        one.start();
        sales.append();
        sales.fieldByName(QStringLiteral("ID_Tovar"))->setValue(1);
        sales.fieldByName(QStringLiteral("DateZ"))->setValue(45001);
        sales.fieldByName(QStringLiteral("Kol"))->setValue(1);
        sales.fieldByName(QStringLiteral("Cena"))->setValue(10.0);
        sales.post();
        each.push_back(double(one.nsecsElapsed()) / 1e6);
    }
    const double seconds = double(all.nsecsElapsed()) / 1e9;
    std::printf("%-28s %7.1f saves/s   one save: median %6.2f ms, worst %6.2f ms\n", mode.name, saves / seconds,
                median(each), *std::max_element(each.begin(), each.end()));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString folder = app.arguments().value(1, QDir::currentPath());
    const QString path = QDir(folder).filePath(QStringLiteral("bench_durability.db"));
    const int saves = 300;
    const Mode modes[] = {
        {"rollback journal, FULL", "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL"},
        {"WAL, FULL", "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL"},
        {"WAL, NORMAL (not durable)", "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL"},
    };
    std::printf("%d sale saves into %s\n", saves, qPrintable(path));
    for (const Mode &mode : modes)
        measure(mode, path, saves);
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
    return 0;
}
