#include "Modals.h"
#include "OtherCopyMarker.h"
#include "ProgramEntry.h"
#include "SingleInstanceMarker.h"
#include "VelmarTestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using State = SingleInstanceMarker::State;

// A copy of the program started as a process (velmar-marker-copy): what it did
// at its start, and its end when its input closes.
class Copy
{
public:
    Copy(const QString &answer, const QString &folder, const QString &tmpdir = QString())
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!tmpdir.isEmpty())
            environment.insert(QStringLiteral("TMPDIR"), tmpdir);
        process_.setProcessEnvironment(environment);
        QStringList arguments{answer};
        if (!folder.isEmpty())
            arguments << folder;
        process_.start(QStringLiteral(VELMAR_MARKER_COPY), arguments);
        if (process_.waitForReadyRead(10000))
            start_ = QString::fromUtf8(process_.readLine()).trimmed();
    }
    ~Copy() { end(); }

    // "first runs", "asked runs" or "asked ends".
    QString start() const { return start_; }
    qint64 processId() const { return process_.processId(); }

    void end()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.closeWriteChannel();
        if (!process_.waitForFinished(10000))
            process_.kill();
    }

    // Ends the way a crash does: no destructor runs and the file stays.
    void crash()
    {
        process_.kill();
        process_.waitForFinished(10000);
    }

private:
    QProcess process_;
    QString start_;
};

class tst_SingleInstanceMarker : public QObject
{
    Q_OBJECT

private slots:
    void firstCopyCreatesAndFindsNone()
    {
        QTemporaryDir dir;
        SingleInstanceMarker marker(dir.path());
        QCOMPARE(marker.create(), State::Created);
        QVERIFY(QFile::exists(OtherCopyMarker::fileName(dir.path(), QCoreApplication::applicationPid())));
    }

    void markerOfARunningCopyCounts()
    {
        QTemporaryDir dir;
        OtherCopyMarker running(dir.path());
        QVERIFY(running.held());
        SingleInstanceMarker marker(dir.path());
        QCOMPARE(marker.create(), State::AlreadyExists);
    }

    // A file nobody locks is what a crash leaves behind: it does not count, and
    // the user's own is tidied away.
    void markerOfACrashedCopyDoesNotCount()
    {
        QTemporaryDir dir;
        const QString left = OtherCopyMarker::fileName(dir.path(), 999999);
        { OtherCopyMarker crashed(dir.path(), 999999); }
        QVERIFY(QFile::exists(left));
        SingleInstanceMarker marker(dir.path());
        QCOMPARE(marker.create(), State::Created);
        QVERIFY(!QFile::exists(left));
    }

    void markerGoesWithTheCopy()
    {
        QTemporaryDir dir;
        {
            SingleInstanceMarker marker(dir.path());
            QCOMPARE(marker.create(), State::Created);
        }
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    void markerThatCannotBeMadeFails()
    {
        QTemporaryDir dir;
        SingleInstanceMarker marker(dir.filePath(QStringLiteral("нет-такой-папки")));
        QCOMPARE(marker.create(), State::Failed);
    }

    void secondCopyAsksAndGoesOnOnlyWithYes_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("mayStart");
        QTest::newRow("Yes") << int(QMessageBox::Yes) << true;
        QTest::newRow("No") << int(QMessageBox::No) << false;
    }

    void secondCopyAsksAndGoesOnOnlyWithYes()
    {
        QFETCH(int, answer);
        QFETCH(bool, mayStart);
        QTemporaryDir dir;
        OtherCopyMarker running(dir.path());

        SingleInstanceMarker starting(dir.path());
        Modals::answerBox(QMessageBox::StandardButton(answer));
        QCOMPARE(ProgramEntry::mayStart(starting), mayStart);
        QCOMPARE(Modals::boxes().size(), 1);
        const Modals::Box box = Modals::lastBox();
        QCOMPARE(box.text,
                 QStringLiteral("Приложение уже запущено!\nЗапустить еще один экземпляр приложения?"));
        QCOMPARE(box.caption, QStringLiteral("Подтверждение запуска еще одного экземпляра приложения"));
        QCOMPARE(box.icon, QMessageBox::Question);
        QCOMPARE(box.buttons, (QStringList{"&Да", "&Нет"}));
    }

    void firstCopyStartsWithoutQuestion()
    {
        QTemporaryDir dir;
        SingleInstanceMarker marker(dir.path());
        QVERIFY(ProgramEntry::mayStart(marker));
        QVERIFY(Modals::boxes().isEmpty());
    }

    void failedMarkerEndsWithMessage()
    {
        QTemporaryDir dir;
        SingleInstanceMarker marker(dir.filePath(QStringLiteral("нет-такой-папки")));
        Modals::answerBox(QMessageBox::Ok);
        QVERIFY(!ProgramEntry::mayStart(marker));
        const Modals::Box box = Modals::lastBox();
        QCOMPARE(box.text, QStringLiteral("Ошибка выделения памяти!"));
        QCOMPARE(box.caption, QStringLiteral("Велмар"));
    }

    // Processes: a copy let through by "Да" holds a marker of its own, so once the
    // first copy ends a third is still asked; with every copy gone nobody is.
    void everyRunningCopyHoldsAMarker()
    {
        QTemporaryDir dir;
        auto first = std::make_unique<Copy>(QStringLiteral("no"), dir.path());
        QCOMPARE(first->start(), QStringLiteral("first runs"));
        Copy second(QStringLiteral("yes"), dir.path());
        QCOMPARE(second.start(), QStringLiteral("asked runs"));
        first.reset();

        Copy third(QStringLiteral("no"), dir.path());
        QCOMPARE(third.start(), QStringLiteral("asked ends"));
        second.end();
        Copy fourth(QStringLiteral("no"), dir.path());
        QCOMPARE(fourth.start(), QStringLiteral("first runs"));
    }

    void crashedCopyNeverBlocks()
    {
        QTemporaryDir dir;
        Copy crashed(QStringLiteral("no"), dir.path());
        QCOMPARE(crashed.start(), QStringLiteral("first runs"));
        const QString left = OtherCopyMarker::fileName(dir.path(), crashed.processId());
        crashed.crash();
        QVERIFY(QFile::exists(left));

        Copy next(QStringLiteral("no"), dir.path());
        QCOMPARE(next.start(), QStringLiteral("first runs"));
        QVERIFY(!QFile::exists(left));
    }

    // In the machine's folder, whatever each copy's TMPDIR says. Other copies of
    // the program may run on this machine, so only what this run's copies make is
    // looked at: the first one's marker, and the question to the second.
    void copiesWithDifferentTemporaryFoldersFindEachOther()
    {
        QTemporaryDir tmpA;
        QTemporaryDir tmpB;
        Copy first(QStringLiteral("no"), QString(), tmpA.path());
        QVERIFY(first.start().endsWith(QLatin1String("runs")));
        QVERIFY(QFile::exists(OtherCopyMarker::fileName(QStringLiteral("/tmp"), first.processId())));
        QVERIFY(QDir(tmpA.path()).entryList({QStringLiteral("Velmar*")}, QDir::Files).isEmpty());

        Copy second(QStringLiteral("no"), QString(), tmpB.path());
        QCOMPARE(second.start(), QStringLiteral("asked ends"));
    }
};

VELMAR_TEST_MAIN(tst_SingleInstanceMarker)
#include "tst_SingleInstanceMarker.moc"
