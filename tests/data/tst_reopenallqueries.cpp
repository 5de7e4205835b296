// ReopenAllQueries: every query of DMSprav re-read in order behind the progress window,
// and a query that cannot be opened reported once while the others still open; the
// start's two steps: the queries asked for first with the lists their lookups read,
// then the rest.
#include "DataModuleFixture.h"
#include "ReopenAllQueries.h"
#include "TFormProgressBar.h"
#include "VelmarTestMain.h"

#include <QApplication>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QTest>

// Exercises the re-reading of the data module's queries, in one walk and in two steps, together
// with the progress window shown during the walk. Each test builds the window first and the data
// module after it, and cleanup() takes them down in reverse, so the window is there for as long as
// the module. Failures to open a query go to a capturing reporter, except in the last test, which
// restores the default message box for one call.
class ReopenAllQueriesTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DataModuleFixture> f;
    std::unique_ptr<TFormProgressBar> progress;
    ReopenFailureReporter previousReporter;
    QStringList failures;

private slots:
    void initTestCase()
    {
        previousReporter = setReopenFailureReporter([this](const QString &text) { failures << text; });
    }

    void cleanupTestCase() { setReopenFailureReporter(previousReporter); }

    void init()
    {
        failures.clear();
        progress = std::make_unique<TFormProgressBar>();
        f = std::make_unique<DataModuleFixture>();
    }

    void cleanup()
    {
        f.reset();
        progress.reset();
    }

    void progressWindowShape()
    {
        QCOMPARE(FormProgressBar, progress.get());
        QCOMPARE(progress->objectName(), QString("FormProgressBar"));
        QVERIFY(progress->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(progress->size(), QSize(510, 24));
        QCOMPARE(progress->PB->objectName(), QString("PB"));
        // The bar leaves 4 pixels on the left, top and bottom (4 + 16 + 4 = 24) and 5 on the right
        // (510 - 4 - 501).
        QCOMPARE(progress->PB->geometry(), QRect(4, 4, 501, 16));
        QCOMPARE(progress->PB->minimum(), 0);
        QCOMPARE(progress->PB->maximum(), 100);
        progress->show();
        QCOMPARE(progress->frameGeometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());
        progress->hide();
    }

    // The consignors read their towns, streets and issuers through lookup fields: those
    // open with them (and the streets of the current town, which follow the towns), and
    // nothing else does until the second step.
    void firstStepOpensTheQueriesWithTheirLookupLists()
    {
        QList<Dataset *> all;
        for (QObject *component : f->module->children()) {
            if (auto *query = qobject_cast<Dataset *>(component))
                all.append(query);
        }
        const QList<Dataset *> lookups{f->module->qGorod, f->module->qStreetAll, f->module->qKem};
        // The return value is the work left for the second step and has to be passed on to
        // ReopenQueriesAfter().
        const QList<Dataset *> rest = ReopenQueriesFirst({f->module->qFiz});
        QVERIFY(!progress->isVisible());
        for (Dataset *query : all) {
            const bool first = query == f->module->qFiz || lookups.contains(query);
            const bool detailOfFirst = query == f->module->qStreet;
            QVERIFY2(query->isActive() == (first || detailOfFirst), qPrintable(query->objectName()));
            // qStreet is already open as a detail of the towns, yet it stays in rest: a query
            // leaves the list by being asked for or serving as a lookup list, not by being open.
            QCOMPARE(rest.contains(query), !first);
        }
        // The four are qFiz and its three lookup lists, so 19 queries leave 15.
        QCOMPARE(rest.size(), all.size() - 4);

        ReopenQueriesAfter(rest);
        for (Dataset *query : all)
            QVERIFY2(query->isActive(), qPrintable(query->objectName()));
        QVERIFY(failures.isEmpty());
    }

    void barCountsEveryComponentBeforeEachQuery()
    {
        QList<int> positions;
        // Declared after positions, so it is destroyed first and its connections end before the
        // list they write to.
        QObject listening; // the connections end with this test
        for (QObject *component : f->module->children()) {
            if (auto *query = qobject_cast<Dataset *>(component)) {
                // Closing is the first thing that happens to an open query when its turn comes, so
                // the bar's value at that moment shows whether it advanced before the query or
                // after it.
                connect(query, &Dataset::afterClose, &listening, [&positions] { positions << FormProgressBar->PB->value(); });
            }
        }
        for (QObject *component : f->module->children()) {
            if (auto *query = qobject_cast<Dataset *>(component))
                query->open(); // so that every query closes once in the walk
        }
        // Opening the queries one by one already closed some of them through the chains; those
        // readings are dropped.
        positions.clear();
        bool shownWhileWorking = false;
        connect(f->module->qFiz, &Dataset::afterOpen, &listening, [&] { shownWhileWorking = progress->isVisible(); });

        ReopenAllQueries();
        // The maximum is the number of components, 3 others + 19 queries = 22, not the number of
        // queries.
        QCOMPARE(progress->PB->maximum(), 22);
        QCOMPARE(progress->PB->value(), 22);
        QVERIFY(shownWhileWorking);
        QVERIFY(!progress->isVisible());
        // The three components before the queries count too; chained re-reads add closings.
        QCOMPARE(positions.first(), 4);
        QCOMPARE(positions.last(), 22);
    }

    void missingSavedQueryIsReportedOnceAndTheOthersOpen()
    {
        f->db.exec("DROP VIEW qAktUcenka");
        ReopenAllQueries();
        // The text holds a headline, the query's full name and its SQL. Single \r characters
        // separate the parts, while the SQL lines each end in \r\n.
        QCOMPARE(failures, QStringList({"Нет возможности открыть таблицу!\rDMSprav.qAktUcenka\r"
                                        "Select *\r\nfrom qAktUcenka\r\nOrder By G,Nom\r\n"}));
        QVERIFY(!f->module->qAktUcenka->isActive());
        for (Dataset *later : {f->module->qProiz, f->module->qReferences, f->module->qAktUcenkaEdit})
            QVERIFY2(later->isActive(), qPrintable(later->objectName()));
        // A failure must not stop the count: the bar still reaches its end.
        QCOMPARE(progress->PB->value(), progress->PB->maximum());
    }

    void reloadShowsWhatOthersWrote()
    {
        ReopenAllQueries();
        Connection other;
        other.open(f->db.path());
        other.execute("INSERT INTO Proiz (id, Name) VALUES (1, 'ФАБРИКА')");
        // An open query keeps the rows it has read, so the other connection's insert stays unseen
        // until the next re-read.
        QVERIFY(f->module->qProiz->isEmpty());
        ReopenAllQueries();
        QCOMPARE(f->module->qProiz->recordCount(), 1);
        QCOMPARE(f->module->qCardGrid->fieldByName("ID")->asInteger(), 1);
    }

    void defaultReportIsAModalMessageBox()
    {
        f->db.exec("DROP VIEW qAktUcenka");
        const ReopenFailureReporter capturing = setReopenFailureReporter(nullptr);
        // The answer is arranged beforehand, because the modal box holds up ReopenAllQueries()
        // until it is closed.
        Modals::answerBox(QMessageBox::Ok);
        ReopenAllQueries();
        setReopenFailureReporter(capturing);
        // The box shows the same message with \r and \r\n both turned into \n, and the list's
        // single entry proves that one box appeared.
        QCOMPARE(Modals::texts(), QStringList{QString("Нет возможности открыть таблицу!\nDMSprav.qAktUcenka\n"
                                                      "Select *\nfrom qAktUcenka\nOrder By G,Nom\n")});
    }
};

VELMAR_TEST_MAIN(ReopenAllQueriesTest)
#include "tst_reopenallqueries.moc"
