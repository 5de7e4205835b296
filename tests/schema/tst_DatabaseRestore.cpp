// Copies of a store and their return: the day's copy once a day, a restore that puts
// the rows of the copy back and keeps the replaced file, copies that may not be
// restored (each with its reason, the database untouched), and the newest good copy.
#include "StoreFiles.h"

#include "DailyBackup.h"
#include "DatabaseBackup.h"
#include "DatabaseRestore.h"
#include "SqliteHandle.h"

#include "VelmarTestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

namespace {

// All moments in the tests are offsets from this one, so copy names can be written out in full:
// addSecs(60) turns 09-30-05 into 09-31-05.
const QDateTime morning(QDate(2026, 12, 18), QTime(9, 30, 5));

} // namespace

// Tests share only the three paths below. Qt Test calls init() before each test function and each
// data row, so no test sees what another left in the folder.
class tst_DatabaseRestore : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString path_;
    QString archive_;

private slots:
    void init()
    {
        // This removes the folder itself as well as its contents, so it has to be made again
        // before a store can be written there.
        QDir(dir_.path()).removeRecursively();
        QDir().mkpath(dir_.path());
        path_ = QDir(dir_.path()).filePath(QStringLiteral("Velmar.db"));
        // Only the path is set here. refusedCopies relies on the folder not existing until a copy
        // is really kept.
        archive_ = DatabaseBackup::archiveFolder(path_);
        StoreFiles::makeStore(path_);
    }

    void dailyCopyOncePerDay()
    {
        const QString first = DailyBackup::run(path_, archive_, morning);
        QCOMPARE(first, QDir(archive_).filePath(QStringLiteral("Velmar_2026-12-18_09-30-05.db")));
        QCOMPARE(StoreFiles::cities(first), 2000);
        // An hour later is still 18 December, so the run makes nothing and returns an empty
        // string. A day later it makes the second file counted below.
        QCOMPARE(DailyBackup::run(path_, archive_, morning.addSecs(3600)), QString());
        const QString next = DailyBackup::run(path_, archive_, morning.addDays(1));
        QVERIFY(!next.isEmpty());
        QCOMPARE(QDir(archive_).entryList(QDir::Files).size(), 2);
    }

    // Another connection stays open on the database through the restore, as another
    // workstation would, and reads the restored rows after it.
    void restoreRoundTrip()
    {
        const QString copy = DailyBackup::run(path_, archive_, morning);
        const QByteArray copySum = StoreFiles::checksum(copy);
        {
            // The inner block closes this connection before the restore. Cutting 2000 rows to 500
            // tells the two states apart: 2000 afterwards means the copy came back, 500 in the
            // kept file means it holds the state just before the restore.
            SqliteHandle db(path_, false);
            db.exec(QStringLiteral("DELETE FROM Gorod WHERE ID > 500"));
        }
        SqliteHandle other(path_, false);
        const QString kept = DatabaseRestore::restore(copy, path_, archive_, morning.addSecs(60));

        QCOMPARE(StoreFiles::cities(path_), 2000);
        QCOMPARE(StoreFiles::cities(kept), 500);
        QCOMPARE(kept, QDir(archive_).filePath(QStringLiteral("Velmar_2026-12-18_09-31-05_до_восстановления.db")));
        QCOMPARE(StoreFiles::checksum(copy), copySum);
        // Prepared only now, on the connection opened before the restore. Had the file been
        // swapped for another under the same name, this connection would still read the old one
        // and count 500.
        sqlite3_stmt *statement = other.prepare(QStringLiteral("SELECT count(*) FROM Gorod"));
        QCOMPARE(sqlite3_step(statement), SQLITE_ROW);
        QCOMPARE(sqlite3_column_int(statement, 0), 2000);
        // A statement stopped on a row keeps its read open, so it is finalized before the check.
        sqlite3_finalize(statement);
        QCOMPARE(DatabaseBackup::check(other.get()), QStringLiteral("ok"));
    }

    // A damaged database is kept as it is, under a name the rotation leaves alone.
    void restoreOverDamagedFile()
    {
        const QString copy = DailyBackup::run(path_, archive_, morning);
        StoreFiles::damage(path_);
        // Taken after the damage, so the kept file must match the broken one byte for byte.
        const QByteArray damaged = StoreFiles::checksum(path_);
        const QString kept = DatabaseRestore::restore(copy, path_, archive_, morning.addSecs(60));
        QVERIFY2(kept.endsWith(QStringLiteral("_повреждённая.db")), qPrintable(kept));
        QCOMPARE(StoreFiles::checksum(kept), damaged);
        QCOMPARE(StoreFiles::cities(path_), 2000);
    }

    // "how" picks the way refusedCopies builds the file; "reason" is a fragment the refusal must
    // contain after its common beginning.
    void refusedCopies_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("reason");
        QTest::newRow("damaged") << "damage" << "Файл базы данных повреждён";
        QTest::newRow("not a database") << "text" << "Файл не является базой данных";
        QTest::newRow("another program's database") << "foreign" << "нет таблицы Card";
        QTest::newRow("newer version") << "newer" << "более новой версией программы";
    }

    void refusedCopies()
    {
        QFETCH(QString, how);
        QFETCH(QString, reason);
        const QString copy = QDir(dir_.path()).filePath(QStringLiteral("copy.db"));
        if (how == QLatin1String("text")) {
            QFile file(copy);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(8192, 'x'));
        } else if (how == QLatin1String("foreign")) {
            // A sound SQLite file, so it is refused for its tables and not for its format.
            SqliteHandle db(copy, true);
            db.exec(QStringLiteral("CREATE TABLE Other (id INTEGER)"));
        } else {
            // Both remaining rows start from a complete store, which leaves one thing wrong in
            // each.
            StoreFiles::makeStore(copy, 1000);
            if (how == QLatin1String("damage"))
                StoreFiles::damage(copy);
            else
                StoreFiles::setVersion(copy, 99);
        }
        const QByteArray before = StoreFiles::checksum(path_);
        try {
            DatabaseRestore::restore(copy, path_, archive_, morning);
            // QFAIL records the failure and returns, so a restore that goes through does not reach
            // the checks below.
            QFAIL("restored");
        } catch (const std::runtime_error &error) {
            const QString message = QString::fromUtf8(error.what());
            QVERIFY2(message.startsWith(QStringLiteral("Из этого файла восстановить базу данных нельзя")),
                     qPrintable(message));
            QVERIFY2(message.contains(reason), qPrintable(message));
        }
        QCOMPARE(StoreFiles::checksum(path_), before);
        // The refusal has to come before the current database is set aside, so not even an empty
        // archive folder may appear.
        QVERIFY(!QFileInfo::exists(archive_));
    }

    // The menu's copy in steps tells its progress up to the whole file.
    void copyTellsProgress()
    {
        QList<QPair<int, int>> steps;
        const QString copy = QDir(dir_.path()).filePath(QStringLiteral("menu.db"));
        DatabaseBackup::copyFile(path_, copy, [&steps](int done, int total) {
            // The checking value arrives in place of a page count. Stored as a step, it would
            // spoil the comparison of the last pair, where done must equal total.
            if (done != DatabaseBackup::checking)
                steps.append({done, total});
        }, 16);
        QVERIFY(steps.size() > 1);
        QVERIFY(steps.first().first < steps.first().second);
        QCOMPARE(steps.last().first, steps.last().second);
        QCOMPARE(StoreFiles::cities(copy), 2000);
    }

    void newestGoodCopySkipsDamaged()
    {
        const QString older = DailyBackup::run(path_, archive_, morning);
        const QString newer = DailyBackup::run(path_, archive_, morning.addDays(1));
        QCOMPARE(DatabaseRestore::newestGoodCopy(archive_, path_), newer);
        // The damaged file stays in the folder under the newest name, so the search must pass over
        // it to reach the older copy. With the older one removed, only the damaged copy is left
        // and the answer is an empty string.
        StoreFiles::damage(newer);
        QCOMPARE(DatabaseRestore::newestGoodCopy(archive_, path_), older);
        QFile::remove(older);
        QCOMPARE(DatabaseRestore::newestGoodCopy(archive_, path_), QString());
    }
};

VELMAR_GUILESS_TEST_MAIN(tst_DatabaseRestore)
#include "tst_DatabaseRestore.moc"
