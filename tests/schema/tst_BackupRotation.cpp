// Which copies the archive keeps as the days go by: the last 14 days with copies and the
// first copy of every month for a year; files that are no copies of the database stay.
#include "BackupRotation.h"
#include "DailyBackup.h"

#include "VelmarTestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Only its base name matters here: copies are recognised by "Velmar" at the start of their names.
// The tests never create this file.
const QString database = QStringLiteral("/store/Velmar.db");

// The moment's text doubles as the path, so the expired paths can be compared directly with the
// moments of a test row.
QList<BackupRotation::Copy> copiesOn(const QStringList &moments)
{
    QList<BackupRotation::Copy> copies;
    for (const QString &moment : moments) {
        const QDateTime taken = QDateTime::fromString(moment, QStringLiteral("yyyy-MM-dd HH:mm"));
        copies.append({moment, taken});
    }
    return copies;
}

// Consecutive days at 09:00, oldest first: 3 days from October 1 end on October 3.
QStringList daily(const QDate &first, int days)
{
    QStringList moments;
    for (int day = 0; day < days; ++day)
        moments << first.addDays(day).toString(Qt::ISODate) + QStringLiteral(" 09:00");
    return moments;
}

} // namespace

// The rules are checked first on plain lists with a given "today", so the results do not depend on
// the clock, and then once on real files, where names must be parsed and files removed.
class tst_BackupRotation : public QObject
{
    Q_OBJECT

private slots:
    void expired_data()
    {
        QTest::addColumn<QStringList>("copies");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QStringList>("removed");

        QTest::newRow("14 days: all kept") << daily(QDate(2026, 12, 5), 14) << QDate(2026, 12, 18) << QStringList();
        // The last 14 days are December 2 to 15. December 1 falls outside them but stays as the
        // first copy of its month.
        QTest::newRow("15th day: the oldest goes, not the month's first")
            << daily(QDate(2026, 12, 1), 15) << QDate(2026, 12, 15) << QStringList();
        // The last 14 days are December 3 to 16 and December 1 is kept for the month, which leaves
        // the 2nd.
        QTest::newRow("16 days in a month: the second day goes")
            << daily(QDate(2026, 12, 1), 16) << QDate(2026, 12, 16)
            << QStringList{QStringLiteral("2026-12-02 09:00")};
        // The December copies use up the 14 days, so of October only the 1st stays. The expected
        // list runs from newest to oldest, and the comparison depends on that order.
        QTest::newRow("a month's later copies go, its first stays")
            << (daily(QDate(2026, 10, 1), 3) + daily(QDate(2026, 12, 1), 14)) << QDate(2026, 12, 14)
            << QStringList{QStringLiteral("2026-10-03 09:00"), QStringLiteral("2026-10-02 09:00")};
        // The copy of 2025-12-18 is exactly a year old and already goes. The one of the 19th is
        // younger, but it does not take over as the month's first, so it goes too; January 5 stays
        // as the first of its month.
        QTest::newRow("a month's first stays a year, then its month goes")
            << (QStringList{QStringLiteral("2025-12-18 09:00"), QStringLiteral("2025-12-19 09:00"),
                            QStringLiteral("2026-01-05 09:00")}
                + daily(QDate(2026, 12, 1), 14))
            << QDate(2026, 12, 18)
            << QStringList{QStringLiteral("2025-12-19 09:00"), QStringLiteral("2025-12-18 09:00")};
        // Three days with copies are fewer than 14, so even those half a year old stay, June 2
        // included, which is not its month's first.
        QTest::newRow("days without starts do not count: the last 14 days that have copies")
            << QStringList{QStringLiteral("2026-06-01 09:00"), QStringLiteral("2026-06-02 09:00"),
                           QStringLiteral("2026-07-01 09:00")}
            << QDate(2026, 12, 18) << QStringList();
        // Thirteen days hold fourteen copies here, and the day limit is not reached.
        QTest::newRow("two copies of one recent day both stay")
            << (daily(QDate(2026, 12, 1), 13) + QStringList{QStringLiteral("2026-12-13 17:00")})
            << QDate(2026, 12, 13) << QStringList();
        // The month keeps one file and not one day: the copy of 08:00 stays, the one of 18:00
        // goes.
        QTest::newRow("a second copy of the month's first day goes once the day is old")
            << (QStringList{QStringLiteral("2026-11-01 08:00"), QStringLiteral("2026-11-01 18:00")}
                + daily(QDate(2026, 12, 1), 14))
            << QDate(2026, 12, 14) << QStringList{QStringLiteral("2026-11-01 18:00")};
    }

    void expired()
    {
        QFETCH(QStringList, copies);
        QFETCH(QDate, today);
        QFETCH(QStringList, removed);
        QStringList paths;
        for (const BackupRotation::Copy &copy : BackupRotation::expired(copiesOn(copies), today))
            paths << copy.path;
        QCOMPARE(paths, removed);
    }

    // An invalid QDateTime means that the name is not a copy of this database. The name has to
    // match as a whole: text after the time, as in a damaged file that was set aside, rules it out
    // as much as another base name or suffix.
    void copyNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QDateTime>("taken");
        QTest::newRow("copy") << QStringLiteral("Velmar_2026-12-18_09-30-05.db")
                              << QDateTime(QDate(2026, 12, 18), QTime(9, 30, 5));
        QTest::newRow("other database") << QStringLiteral("Other_2026-12-18_09-30-05.db") << QDateTime();
        QTest::newRow("damaged file kept") << QStringLiteral("Velmar_2026-12-18_09-30-05_повреждённая.db")
                                           << QDateTime();
        QTest::newRow("no time") << QStringLiteral("Velmar_копия.db") << QDateTime();
        QTest::newRow("other suffix") << QStringLiteral("Velmar_2026-12-18_09-30-05.txt") << QDateTime();
    }

    void copyNames()
    {
        QFETCH(QString, name);
        QFETCH(QDateTime, taken);
        QCOMPARE(BackupRotation::takenFrom(name, database), taken);
    }

    // On disk: only the expired copies go; a file the user put there stays.
    void removeExpiredOnDisk()
    {
        QTemporaryDir dir;
        const QDir folder(dir.path());
        QStringList names;
        // Turns "2026-12-01 09:00" into "Velmar_2026-12-01_09-00-00.db"; the added "-00" stands
        // for the seconds. QString(moment) makes a copy, as replace changes the string in place.
        for (const QString &moment : daily(QDate(2026, 12, 1), 16))
            names << QStringLiteral("Velmar_%1-00.db").arg(QString(moment).replace(QLatin1Char(' '), QLatin1Char('_')).replace(QLatin1Char(':'), QLatin1Char('-')));
        names << QStringLiteral("notes.txt");
        for (const QString &name : names) {
            // Empty files created just now are enough, since the day of a copy comes from its
            // name.
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QStringList removed = BackupRotation::removeExpired(dir.path(), database, QDate(2026, 12, 16));
        QCOMPARE(removed, QStringList{folder.filePath(QStringLiteral("Velmar_2026-12-02_09-00-00.db"))});
        // Of the 17 files one copy goes, so 16 remain, notes.txt among them.
        QCOMPARE(folder.entryList(QDir::Files).size(), names.size() - 1);
        // The copy of the 16th is still found after the removal; the 17th has none.
        QVERIFY(DailyBackup::takenOn(dir.path(), database, QDate(2026, 12, 16)));
        QVERIFY(!DailyBackup::takenOn(dir.path(), database, QDate(2026, 12, 17)));
    }
};

VELMAR_GUILESS_TEST_MAIN(tst_BackupRotation)
#include "tst_BackupRotation.moc"
