// The window of "Пересчитать итоги": nothing shows for a recount shorter than half a
// second; a longer one shows how far it has come, holds the other windows, and "Отмена"
// makes the recount's next question answer "stop".
#include "RecountWindow.h"
#include "VelmarTestMain.h"

#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>

class tst_RecountWindow : public QObject
{
    Q_OBJECT

private slots:
    void showsOnlyForALongerRecount()
    {
        RecountWindow window(nullptr);
        const TotalsRecount::Progress progress = window.progress();
        QVERIFY(progress(0, 4));
        QVERIFY(progress(1, 4));
        QVERIFY(!window.isVisible());

        QThread::msleep(RecountWindow::shownAfterMs);
        Modals::whenShown(&window, [] {});
        QVERIFY(progress(2, 4));
        QVERIFY(window.isVisible());
        QVERIFY(window.isModal());
        QCOMPARE(window.findChild<QProgressBar *>()->value(), 2);
        QCOMPARE(window.findChild<QProgressBar *>()->maximum(), 4);
    }

    // The recount asks between its steps; once "Отмена" is pressed it is told to stop,
    // and the window says that the step under way is being finished.
    void cancelStopsAtTheNextStep()
    {
        RecountWindow window(nullptr);
        const TotalsRecount::Progress progress = window.progress();
        QThread::msleep(RecountWindow::shownAfterMs);
        Modals::whenShown(&window, [&window] {
            window.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
        });
        int steps = 0;
        const QDeadlineTimer deadline(10000);
        while (progress(steps, 1000) && !deadline.hasExpired()) {
            ++steps;
            QThread::msleep(10);
        }
        QVERIFY(window.stopAsked());
        QVERIFY(!progress(steps, 1000));
        QVERIFY(window.findChild<QLabel *>()->text().startsWith("Пересчёт останавливается"));
    }
};

VELMAR_TEST_MAIN(tst_RecountWindow)
#include "tst_RecountWindow.moc"
