// The day's copy as the start takes it. Only a whole, checked copy is the day's: what a
// copy killed while it wrote left behind is removed at the next start, which then takes
// the day's copy; a copy another workstation is writing is left alone. With the clock set
// back, the copies dated after today stay and no new copy goes as soon as it is made.
#include "StoreFiles.h"

#include "BackupRotation.h"
#include "DailyBackup.h"
#include "DatabaseBackup.h"
#include "PrivateFile.h"
#include "ProgramClock.h"
#include "SqliteHandle.h"

#include "VelmarTestMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <sys/types.h>

namespace {

const QDateTime morning(QDate(2026, 12, 18), QTime(9, 30, 5));

QDateTime at(const QString &moment)
{
    return QDateTime::fromString(moment, QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString copyOf(const QString &moment)
{
    return DatabaseBackup::copyName(QStringLiteral("Velmar.db"), at(moment));
}

QStringList copiesOf(const QStringList &moments)
{
    QStringList names;
    for (const QString &moment : moments)
        names << copyOf(moment);
    return names;
}

QStringList daily(const QDate &first, int days, const QString &time = QStringLiteral("09:00"))
{
    QStringList moments;
    for (int day = 0; day < days; ++day)
        moments << first.addDays(day).toString(Qt::ISODate) + QLatin1Char(' ') + time;
    return moments;
}

QStringList sorted(QStringList names)
{
    std::sort(names.begin(), names.end());
    return names;
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool whole(const QString &copy)
{
    SqliteHandle db(copy, false);
    return DatabaseBackup::check(db.get()) == QLatin1String("ok");
}

} // namespace

class tst_DailyBackup : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString path_;
    QString archive_;
    QByteArray copyBytes_; // a whole copy of the store, to lay out as earlier copies

    QStringList files() const { return sorted(QDir(archive_).entryList(QDir::Files | QDir::Hidden)); }

    void lay(const QStringList &names, const QByteArray &content) const
    {
        for (const QString &name : names) {
            QFile file(QDir(archive_).filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(content), content.size());
        }
    }

private slots:
    void initTestCase()
    {
        path_ = QDir(dir_.path()).filePath(QStringLiteral("Velmar.db"));
        StoreFiles::makeStore(path_);
        const QString copy = QDir(dir_.path()).filePath(QStringLiteral("whole.db"));
        DatabaseBackup::copyFile(path_, copy);
        copyBytes_ = contentOf(copy);
    }

    void init()
    {
        archive_ = QDir(dir_.path()).filePath(QStringLiteral("Архив"));
        QDir(archive_).removeRecursively();
        QVERIFY(QDir().mkpath(archive_));
    }

    void cleanup() { ProgramClock::reset(); }

    // Half a copy under the part file's name or, from earlier versions, under the copy's
    // own name; with the journal the kill left, or without.
    void leftoversOfAKilledCopyGo_data()
    {
        QTest::addColumn<QStringList>("halfWritten");
        QTest::addColumn<QStringList>("journals");
        QTest::addColumn<QStringList>("empty");
        const QString today = copyOf(QStringLiteral("2026-12-18 09:00"));
        const QString yesterday = copyOf(QStringLiteral("2026-12-17 09:00"));
        QTest::newRow("today's part file and its journal")
            << QStringList{today + ".part"} << QStringList{today + ".part-journal"} << QStringList();
        QTest::newRow("today's part file alone") << QStringList{today + ".part"} << QStringList() << QStringList();
        QTest::newRow("yesterday's part file and its journal")
            << QStringList{yesterday + ".part"} << QStringList{yesterday + ".part-journal"} << QStringList();
        QTest::newRow("an earlier version's copy of today with its journal")
            << QStringList{today} << QStringList{today + "-journal"} << QStringList();
        QTest::newRow("an earlier version's empty copy of today")
            << QStringList() << QStringList() << QStringList{today};
    }

    void leftoversOfAKilledCopyGo()
    {
        QFETCH(QStringList, halfWritten);
        QFETCH(QStringList, journals);
        QFETCH(QStringList, empty);
        lay(halfWritten, copyBytes_.left(copyBytes_.size() / 2));
        lay(journals, QByteArray(4096, 'j'));
        lay(empty, QByteArray());
        const QStringList others{QStringLiteral("Other_2026-12-18_09-00-00.db.part"), QStringLiteral("notes.txt")};
        lay(others, QByteArray("not ours"));

        const QString copy = DailyBackup::run(path_, archive_, morning);

        QCOMPARE(copy, QDir(archive_).filePath(DatabaseBackup::copyName(path_, morning)));
        QCOMPARE(files(), sorted(others + QStringList{QFileInfo(copy).fileName()}));
        QVERIFY(whole(copy));
        QCOMPARE(StoreFiles::cities(copy), 2000);
    }

    // Another workstation writing its copy holds its part file: it stays, and this start
    // takes its own copy, since only a whole copy is the day's.
    void copyUnderWayElsewhereIsLeftAlone()
    {
        auto elsewhere = std::make_unique<PrivateFile>(QDir(archive_).filePath(copyOf(QStringLiteral("2026-12-18 09:00"))));
        const QString copy = DailyBackup::run(path_, archive_, morning);
        QVERIFY(!copy.isEmpty());
        QCOMPARE(files(), sorted({QFileInfo(elsewhere->partPath()).fileName(), QFileInfo(copy).fileName()}));
        elsewhere.reset();
        QCOMPARE(files(), QStringList{QFileInfo(copy).fileName()});
    }

    // The copy killed at a random moment of its writing or its check, then the next start
    // of the day: one whole copy of the day, nothing else in the folder.
    void killedCopyThenNextStart()
    {
        const QString store = QDir(dir_.path()).filePath(QStringLiteral("Medium.db"));
        if (!QFileInfo::exists(store))
            StoreFiles::makeStore(store, 150000);
        const QString name = DatabaseBackup::copyName(store, morning);
        const QString part = QDir(archive_).filePath(name) + PrivateFile::partSuffix;
        QRandomGenerator random(20261218);
        int killedHalfWay = 0;
        for (int round = 0; round < 8; ++round) {
            QDir(archive_).removeRecursively();
            QProcess writer;
            writer.start(QStringLiteral(COPY_WRITER), {store, archive_, morning.toString(Qt::ISODate)});
            QVERIFY(writer.waitForStarted());
            QElapsedTimer waited;
            waited.start();
            while (!QFileInfo::exists(part) && writer.state() == QProcess::Running && waited.elapsed() < 20000)
                QThread::usleep(200);
            QThread::msleep(random.bounded(0, 60));
            ::kill(pid_t(writer.processId()), SIGKILL);
            QVERIFY(writer.waitForFinished());
            killedHalfWay += QFileInfo::exists(part) ? 1 : 0;

            DailyBackup::run(store, archive_, morning.addSecs(600));

            const QStringList left = files();
            QCOMPARE(left.size(), 1);
            QVERIFY2(BackupRotation::takenFrom(left.first(), store).date() == morning.date(), qPrintable(left.first()));
            const QString copy = QDir(archive_).filePath(left.first());
            QVERIFY2(whole(copy), qPrintable(QStringLiteral("round %1").arg(round)));
            QCOMPARE(StoreFiles::cities(copy), 150000);
        }
        QVERIFY2(killedHalfWay > 0, "no copy was killed while it wrote");
    }

    // The program's clock (ProgramClock) set before the newest copy, at one start or at
    // several in a row: what each start takes and what the rotation removes.
    void clockBeforeTheNewestCopy_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QStringList>("starts");
        QTest::addColumn<QStringList>("made");
        QTest::addColumn<QStringList>("removed");
        const QStringList december = daily(QDate(2026, 12, 5), 14);
        QTest::newRow("back to September, two days running: the month's real first copy stays")
            << (QStringList{"2026-09-03 09:00", "2026-10-01 09:00", "2026-11-02 09:00"} + december)
            << QStringList{"2026-09-01 08:00", "2026-09-02 08:00"}
            << QStringList{"2026-09-01 08:00", "2026-09-02 08:00"} << QStringList();
        QTest::newRow("an hour back on the newest copy's day: the day has its copy")
            << december << QStringList{"2026-12-18 08:00"} << QStringList() << QStringList();
        QTest::newRow("a year back")
            << (QStringList{"2026-01-02 09:00", "2026-06-01 09:00"} + december) << QStringList{"2025-12-01 08:00"}
            << QStringList{"2025-12-01 08:00"} << QStringList();
        QTest::newRow("sixteen days behind: the new copies rotate among themselves, the later ones stay")
            << december << daily(QDate(2026, 9, 1), 16, "08:00") << daily(QDate(2026, 9, 1), 16, "08:00")
            << QStringList{"2026-09-02 08:00"};
        QTest::newRow("the clock right again: the rule over all copies")
            << december << QStringList{"2026-09-01 08:00", "2026-09-02 08:00", "2026-12-19 08:00"}
            << QStringList{"2026-09-01 08:00", "2026-09-02 08:00", "2026-12-19 08:00"}
            << QStringList{"2026-09-02 08:00"};
    }

    void clockBeforeTheNewestCopy()
    {
        QFETCH(QStringList, existing);
        QFETCH(QStringList, starts);
        QFETCH(QStringList, made);
        QFETCH(QStringList, removed);
        lay(copiesOf(existing), copyBytes_);
        for (const QString &start : starts) {
            ProgramClock::setFixed(at(start));
            DailyBackup::run(path_, archive_, ProgramClock::now());
        }
        QStringList expected = copiesOf(existing + made);
        for (const QString &name : copiesOf(removed))
            expected.removeOne(name);
        QCOMPARE(files(), sorted(expected));
    }
};

VELMAR_GUILESS_TEST_MAIN(tst_DailyBackup)
#include "tst_DailyBackup.moc"
