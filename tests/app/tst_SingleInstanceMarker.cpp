#include "ModalAnswer.h"
#include "ProgramEntry.h"
#include "SingleInstanceMarker.h"
#include "VelmarTestMain.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

using State = SingleInstanceMarker::State;

class tst_SingleInstanceMarker : public QObject
{
    Q_OBJECT

private:
    // The id of a process that has ended: its lock is what a crash leaves behind.
    static qint64 deadProcessId()
    {
        QProcess process;
        process.start(QStringLiteral("true"), {});
        process.waitForFinished();
        return process.processId() ? process.processId() : 999999;
    }

    static void writeLock(const QString &fileName, qint64 pid)
    {
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::number(pid) + '\n' + QCoreApplication::applicationName().toUtf8()
                   + '\n' + QSysInfo::machineHostName().toUtf8() + '\n');
    }

private slots:
    void cleanup() { ModalAnswer::cancelPending(); }

    void firstCopyCreatesSecondFindsIt()
    {
        QTemporaryDir dir;
        SingleInstanceMarker first(dir.path());
        SingleInstanceMarker second(dir.path());
        QCOMPARE(first.create(), State::Created);
        QCOMPARE(second.create(), State::AlreadyExists);
    }

    void staleLockOfCrashedCopyDoesNotCount()
    {
        QTemporaryDir dir;
        writeLock(dir.filePath(QStringLiteral("Velmar.lock")), deadProcessId());
        SingleInstanceMarker marker(dir.path());
        QCOMPARE(marker.create(), State::Created);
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
        SingleInstanceMarker running(dir.path());
        QCOMPARE(running.create(), State::Created);

        SingleInstanceMarker starting(dir.path());
        ModalAnswer::Box box;
        ModalAnswer::messageBox(QMessageBox::StandardButton(answer), &box);
        QCOMPARE(ProgramEntry::mayStart(starting), mayStart);
        QVERIFY(box.shown);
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
        ModalAnswer::Box box;
        ModalAnswer::messageBox(QMessageBox::No, &box);
        QVERIFY(ProgramEntry::mayStart(marker));
        QVERIFY(!box.shown);
    }

    void failedMarkerEndsWithMessage()
    {
        QTemporaryDir dir;
        SingleInstanceMarker marker(dir.filePath(QStringLiteral("нет-такой-папки")));
        ModalAnswer::Box box;
        ModalAnswer::messageBox(QMessageBox::Ok, &box);
        QVERIFY(!ProgramEntry::mayStart(marker));
        QCOMPARE(box.text, QStringLiteral("Ошибка выделения памяти!"));
        QCOMPARE(box.caption, QStringLiteral("Велмар"));
    }
};

VELMAR_TEST_MAIN(tst_SingleInstanceMarker)
#include "tst_SingleInstanceMarker.moc"
