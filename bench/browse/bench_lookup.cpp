// Benchmark of a lookup combo's questions on every key (run by hand, see
// docs/benchmarks.md): the row of a key, of a text and of a typed prefix, over lists of
// 30 000, 60 000 and 120 000 consignors, answered by scanning the list (as the combo did)
// and by the LookupIndex built once per reading of the list.
#include "Connection.h"
#include "DatabaseFactory.h"
#include "Dataset.h"
#include "Field.h"
#include "LookupIndex.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <cstdio>

namespace {

// The sizes of these two arrays are repeated as the bounds 8 and 6 in fill(); a shorter array with
// the old bound would be read past its end.
const char *const surnames[] = {"ИВАНОВ", "ПЕТРОВ", "СИДОРОВ", "КУЗНЕЦОВ", "СМИРНОВ", "ПОПОВ", "ВОЛКОВ", "ЁЖИКОВ"};
const char *const names[] = {"ИВАН", "ПЁТР", "АННА", "МАРИЯ", "ОЛЕГ", "ЮРИЙ"};

// Replaces all consignors with ids 1 to rows and names such as "СИДОРОВ ПЁТР 512". The fixed seed
// repeats the same names on every run. One transaction spans the inserts, as a commit for each row
// would make the filling very slow.
void fill(Connection &connection, int rows)
{
    QRandomGenerator random(7);
    connection.execute(QStringLiteral("DELETE FROM Fiz; BEGIN"));
    for (int id = 1; id <= rows; ++id) {
        const QString name = QString::fromUtf8(surnames[random.bounded(8)]) + QStringLiteral(" ")
                           + QString::fromUtf8(names[random.bounded(6)]) + QStringLiteral(" %1").arg(random.bounded(100000));
        connection.execute(QStringLiteral("INSERT INTO Fiz (id, Name) VALUES (%1, '%2')").arg(id).arg(name));
    }
    connection.execute(QStringLiteral("COMMIT"));
}

struct Scan
{
    const Dataset *list;
    int rowOfKey(int key) const
    {
        const Field *id = list->fieldByName(QStringLiteral("id"));
        for (int row = 0; row < list->recordCount(); ++row) {
            if (id->valueAt(row).toLongLong() == key)
                return row;
        }
        return -1;
    }
    // Gives the first matching row in list order, or -1. The comparison ignores case, so the typed
    // "сидоров пётр" finds "СИДОРОВ ПЁТР 512" as a prefix.
    int rowOfText(const QString &text, bool prefix) const
    {
        const Field *name = list->fieldByName(QStringLiteral("Name"));
        for (int row = 0; row < list->recordCount(); ++row) {
            const QString shown = name->displayTextAt(row);
            if (prefix ? shown.startsWith(text, Qt::CaseInsensitive) : shown.compare(text, Qt::CaseInsensitive) == 0)
                return row;
        }
        return -1;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString path = QDir::temp().filePath(QStringLiteral("bench_lookup.db"));
    // A file left by an interrupted run is removed first, so the store starts out new.
    QFile::remove(path);
    DatabaseFactory::createEmpty(path);
    Connection connection;
    connection.open(path);
    for (const int rows : {30000, 60000, 120000}) {
        fill(connection, rows);
        // Lives for one pass only, so the list is gone before the next fill() deletes its rows and
        // before the connection closes.
        Dataset list(&connection);
        list.setSql({QStringLiteral("Select id, Name"), QStringLiteral("From Fiz"), QStringLiteral("Order By Name")});
        list.open();
        const QString typed = QStringLiteral("сидоров пётр");
        // The name in the last row is the scan's worst case: it is passed over nearly the whole
        // list, as only equal names, which the ordering puts next to it, can match sooner.
        const QString whole = list.fieldByName(QStringLiteral("Name"))->displayTextAt(rows - 1);

        const Scan scan{&list};
        QElapsedTimer timer;
        timer.start();
        const int keys = 20;
        for (int i = 0; i < keys; ++i) {
            scan.rowOfKey(rows - i);
            scan.rowOfText(whole, false);
            scan.rowOfText(typed, true);
        }
        // Divided by the 20 rounds, not by the 60 questions: "a key" means all three questions
        // together, here and for the index.
        const double scanMs = double(timer.nsecsElapsed()) / 1e6 / keys;

        timer.restart();
        LookupIndex index;
        index.build(&list, QStringLiteral("id"), QStringLiteral("Name"));
        const double buildMs = double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        // Far more rounds than for the scan, since a single answer from the index is too short to
        // time well.
        const int asked = 10000;
        for (int i = 0; i < asked; ++i) {
            // The remainder is taken before the subtraction, so the key stays within 1 to rows:
            // with 30000 rows the keys run from 30000 down to 20001.
            index.rowOfKey(rows - i % rows);
            index.rowOfText(whole);
            index.rowStartingWith(typed);
        }
        const double indexMs = double(timer.nsecsElapsed()) / 1e6 / asked;
        std::printf("%6d consignors: scan %7.2f ms a key; index %7.4f ms a key, built once in %6.1f ms\n", rows,
                    scanMs, indexMs, buildMs);
    }
    // Closed before the removal, because Windows refuses to delete a file that is still open.
    connection.close();
    QFile::remove(path);
    return 0;
}
