#include "SchemaFixture.h"
#include "TotalsRecount.h"
#include "VelmarTestMain.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <csignal>
#include <sys/types.h>

// A workstation killed at any moment of a save (power switch, task manager): the file
// opens sound, no link broken, the kept totals equal to a recount from the movements,
// and every save that was reported done is there.
class tst_CrashDurability : public QObject
{
    Q_OBJECT

private slots:
    void killedWriterLeavesASoundFile()
    {
        SchemaFixture db;
        db.addCard(1);
        db.addArticle(1, 1, 1000000, 10);
        db.addArticle(2, 1, 1, 10);
        const QString acknowledgements = db.path() + QStringLiteral(".ack");
        QRandomGenerator random(20261218);

        for (int round = 0; round < 50; ++round) {
            QProcess writer;
            writer.start(QStringLiteral(CRASH_WRITER), {db.path(), acknowledgements});
            QVERIFY(writer.waitForStarted());
            // Killed at a random moment once it writes, however slowly the machine starts it.
            const qint64 before = QFileInfo(acknowledgements).size();
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(acknowledgements).size() > before, 20000);
            QTest::qWait(int(random.bounded(0, 60)));
            ::kill(pid_t(writer.processId()), SIGKILL);
            QVERIFY(writer.waitForFinished());
            QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
            checkSound(db, acknowledgements, round);
        }
        QVERIFY2(db.value("SELECT count(*) FROM DProdano").toInt() > 50, "the writer hardly wrote");
    }

private:
    static void checkSound(SchemaFixture &db, const QString &acknowledgements, int round)
    {
        const QByteArray at = QByteArray::number(round);
        QVERIFY2(db.value("PRAGMA integrity_check").toString() == QStringLiteral("ok"), at);
        QVERIFY2(db.rows("PRAGMA foreign_key_check").isEmpty(), at);
        QVERIFY2(TotalsRecount::run(db.connection()) == 0, at);

        QFile file(acknowledgements);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> ids = file.readAll().split('\n');
        for (const QByteArray &id : ids) {
            if (id.isEmpty())
                continue;
            QVERIFY2(db.value(QStringLiteral("SELECT count(*) FROM DProdano WHERE ID = ") + QString::fromLatin1(id)).toInt() == 1,
                     at + " sale " + id);
        }
        const qlonglong last = db.value("SELECT max(ID) FROM DProdano").toLongLong();
        QVERIFY2(db.value("SELECT Opis FROM Tovar WHERE Id = 2").toString()
                     == (last ? QStringLiteral("ПРОДАЖА %1").arg(last) : QString()),
                 at + " half a sale");
    }
};

VELMAR_GUILESS_TEST_MAIN(tst_CrashDurability)
#include "tst_CrashDurability.moc"
