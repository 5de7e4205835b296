// The wait cursor follows the data layer's waits: shown once a wait of the main thread
// passes half a second, gone when it ends; a shorter wait, or a worker's wait, leaves the
// cursor as it was.
#include "DatabaseWait.h"
#include "VelmarTestMain.h"
#include "WaitCursor.h"

#include <QApplication>
#include <QTest>
#include <QThread>

#include <memory>
#include <optional>

class tst_WaitCursor : public QObject
{
    Q_OBJECT

    static std::optional<Qt::CursorShape> shown()
    {
        const QCursor *cursor = QApplication::overrideCursor();
        return cursor ? std::optional<Qt::CursorShape>(cursor->shape()) : std::nullopt;
    }

    // A wait as the engines run one: told as it goes on, until it ends after waitMs.
    static std::optional<Qt::CursorShape> shownDuringWait(int waitMs)
    {
        DatabaseWait wait;
        while (wait.elapsedMs() < waitMs) {
            QThread::msleep(20);
            wait.goingOn();
        }
        return shown();
    }

private slots:
    void initTestCase() { WaitCursor::install(); }
    void cleanupTestCase() { WaitCursor::uninstall(); }

    void followsTheMainThreadsWaits_data()
    {
        QTest::addColumn<int>("waitMs");
        QTest::addColumn<bool>("onWorker");
        QTest::addColumn<bool>("shownDuring");
        QTest::newRow("past half a second") << DatabaseWait::noticeAfterMs + 200 << false << true;
        QTest::newRow("a short one") << 100 << false << false;
        QTest::newRow("a worker's") << DatabaseWait::noticeAfterMs + 200 << true << false;
    }

    void followsTheMainThreadsWaits()
    {
        QFETCH(int, waitMs);
        QFETCH(bool, onWorker);
        QFETCH(bool, shownDuring);
        std::optional<Qt::CursorShape> during;
        if (onWorker) {
            std::unique_ptr<QThread> worker(QThread::create([&] {
                DatabaseWait wait;
                QThread::msleep(ulong(waitMs));
                wait.goingOn();
            }));
            worker->start();
            QThread::msleep(ulong(waitMs) + 100); // the main thread looks while the worker waits
            during = shown();
            worker->wait();
        } else {
            during = shownDuringWait(waitMs);
        }
        QCOMPARE(during.has_value(), shownDuring);
        if (shownDuring)
            QCOMPARE(*during, Qt::WaitCursor);
        QVERIFY(!shown());
    }
};

VELMAR_TEST_MAIN(tst_WaitCursor)
#include "tst_WaitCursor.moc"
