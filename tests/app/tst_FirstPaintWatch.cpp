// The start's second step waits for the main window's first painting: it runs after the
// window has painted, after a second for a window that paints nothing, and at once
// without a window.
#include "FirstPaintWatch.h"
#include "VelmarTestMain.h"

#include <QElapsedTimer>
#include <QPaintEvent>
#include <QStringList>
#include <QWidget>
#include <QtTest>

namespace {

// A window that notes its paintings into the journal.
class JournalWindow : public QWidget
{
public:
    explicit JournalWindow(QStringList *journal) : journal_(journal) {}

protected:
    void paintEvent(QPaintEvent *) override { journal_->append(QStringLiteral("painted")); }

private:
    QStringList *journal_;
};

} // namespace

class tst_FirstPaintWatch : public QObject
{
    Q_OBJECT

private slots:
    void stepRunsAfterTheFirstPainting()
    {
        QStringList journal;
        JournalWindow window(&journal);
        window.resize(200, 100);
        FirstPaintWatch::then(&window, [&journal] { journal.append(QStringLiteral("step")); });
        QCOMPARE(journal, QStringList());
        window.show();
        QTRY_VERIFY(journal.contains(QStringLiteral("step")));
        QCOMPARE(journal.first(), QStringLiteral("painted"));
        QCOMPARE(journal.count(QStringLiteral("step")), 1);
        window.update();
        QTRY_COMPARE(journal.count(QStringLiteral("painted")), 2);
        QCOMPARE(journal.count(QStringLiteral("step")), 1);
    }

    void hiddenWindowRunsTheStepAfterASecond()
    {
        QStringList journal;
        JournalWindow window(&journal);
        QElapsedTimer waited;
        waited.start();
        FirstPaintWatch::then(&window, [&journal] { journal.append(QStringLiteral("step")); });
        QTRY_COMPARE_WITH_TIMEOUT(journal, QStringList{QStringLiteral("step")}, 3000);
        QVERIFY(waited.elapsed() >= 900);
    }

    void withoutWindowTheStepRunsAtOnce()
    {
        int runs = 0;
        FirstPaintWatch::then(nullptr, [&runs] { ++runs; });
        QCOMPARE(runs, 1);
    }

    void windowClosedBeforePaintingDropsTheStep()
    {
        int runs = 0;
        {
            QStringList journal;
            JournalWindow window(&journal);
            FirstPaintWatch::then(&window, [&runs] { ++runs; });
        }
        QTest::qWait(1200);
        QCOMPARE(runs, 0);
    }
};

VELMAR_TEST_MAIN(tst_FirstPaintWatch)
#include "tst_FirstPaintWatch.moc"
