/*
 * Runs the list of markdown acts with its two panes: the acts above, and below them the markdowns
 * dated on the day of the current act. The tests put markdowns and acts in through the fixture,
 * call openActs() and read the lower grid back with markdownsShown(). Rows are added before
 * openActs(), except where a test is about a markdown that arrives later. The program clock is
 * fixed for the whole class, while the fixture and the list are made anew for each test.
 */
#include "ActsFixture.h"
#include "Modals.h"
#include "VelmarTestMain.h"

#include "DataGrid.h"
#include "Dataset.h"
#include "Field.h"
#include "Parameter.h"
#include "TDMSprav.h"
#include "TFrameM.h"
#include "TfAktUcenka.h"
#include "TfAktUcenkaList.h"
#include "TfLocateDoc.h"
#include "ProgramClock.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

class tst_TfAktUcenkaList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void lowerPaneFollowsCurrentAct();
    void emptyListShowsEmptyLowerPane();
    void newActShowsItsRowsBelow();
    void searchesWithinLatestYear();
    void markdownsSavedWhileHiddenShowWhenShownAgain();

private:
    // The goods named in the lower pane, sorted.
    QStringList markdownsShown() const;

    // init() replaces both for each test; list is obtained from the fixture, so it is to be used
    // only between init() and cleanup().
    std::unique_ptr<ActsFixture> f;
    TfAktUcenkaList *list = nullptr;
};

// The last day of the year, fixed.
void tst_TfAktUcenkaList::initTestCase()
{
    // Set before the first init(), so each fixture is built under the same date, and
    // ProgramClock::today() gives 31.12.2025 on whatever day the tests run.
    ProgramClock::setFixed(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)));
}

void tst_TfAktUcenkaList::cleanupTestCase()
{
    ProgramClock::reset();
}

void tst_TfAktUcenkaList::init()
{
    // The fixture has to exist first: the journal is passed on as the address of its member, and
    // so must be handed over again for each new fixture.
    f = std::make_unique<ActsFixture>();
    Modals::answerEveryBox(QMessageBox::Ok);
    Modals::journalInto(&f->journal);
    list = f->add<TfAktUcenkaList>("fAktUcenkaList");
}

void tst_TfAktUcenkaList::cleanup()
{
    f.reset();
}

QStringList tst_TfAktUcenkaList::markdownsShown() const
{
    // Reads the model behind the lower grid, so the result is what the user sees there and not
    // what the table holds. With no rows the list comes back empty.
    const QAbstractItemModel *rows = list->wwDBGrid1->model();
    const int nameColumn = 3;
    QStringList names;
    for (int row = 0; row < rows->rowCount(); ++row)
        names << rows->index(row, nameColumn).data().toString();
    // Sorting frees the tests from the order of the query; expected names must therefore be
    // written in sorted order, as ВАЗА before ШУБА.
    names.sort();
    return names;
}

void tst_TfAktUcenkaList::lowerPaneFollowsCurrentAct()
{
    // Act 1 of 10 March meets markdown 1 (ЧАСЫ); act 2 of 2 April meets markdowns 2 and 3 (ВАЗА,
    // ШУБА); act 3 of 3 April meets none. Going back to the first act shows that the pane fills
    // again after it was empty.
    const QDate first(ActsFixture::year(1), 3, 10), second(ActsFixture::year(1), 4, 2);
    f->addMarkdown(1, 1, first);
    f->addMarkdown(2, 3, second);
    f->addMarkdown(3, 2, second);
    f->addAct(1, 1, first);
    f->addAct(2, 2, second);
    f->addAct(3, 3, second.addDays(1));
    f->openActs();
    Dataset *acts = f->module->qAktUcenka;

    QCOMPARE(markdownsShown(), QStringList({"ЧАСЫ"}));
    acts->next();
    QCOMPARE(markdownsShown(), QStringList({"ВАЗА", "ШУБА"}));
    acts->next();
    QCOMPARE(markdownsShown(), QStringList());
    acts->first();
    QCOMPARE(markdownsShown(), QStringList({"ЧАСЫ"}));
}

void tst_TfAktUcenkaList::emptyListShowsEmptyLowerPane()
{
    // A markdown of today exists, so the empty pane below comes from the absence of an act and not
    // from an empty table.
    f->addMarkdown(1, 1, ProgramClock::today());
    f->openActs();

    QVERIFY(list->spAktUcenka->isActive());
    QCOMPARE(markdownsShown(), QStringList());
    // 30.12.1899 is day zero of Delphi serial dates: without a current act the query stays open on
    // a date that no markdown here has.
    QCOMPARE(list->spAktUcenka->paramByName("pDate")->value().toDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
}

// Create in the list, save in the act dialog: the list stands on the new act and the
// markdowns of its day show below.
void tst_TfAktUcenkaList::newActShowsItsRowsBelow()
{
    f->addMarkdown(1, 1, ProgramClock::today());
    f->addAct(1, 4, QDate(ActsFixture::year(1), 12, 28));
    f->openActs();

    QString number;
    QStringList shown;
    // The inner handler is set before the click on _N, because that click brings the act dialog
    // up. Number and rows are read after it, when the act has been saved. The earlier act has
    // number 4 in another year, yet the new one is expected to get 1.
    Modals::whenShown(list, [&] {
        Modals::whenShown(f->dialog, [&] { QTest::mouseClick(f->dialog->_bOK, Qt::LeftButton); });
        QTest::mouseClick(list->FrameM1->_N, Qt::LeftButton);
        number = f->module->qAktUcenka->fieldByName("Nom")->asString();
        shown = markdownsShown();
    });
    list->exec();

    QCOMPARE(f->journal, QStringList({"сохранено"}));
    QCOMPARE(number, QStringLiteral("1"));
    QCOMPARE(shown, QStringList({"ЧАСЫ"}));
}

void tst_TfAktUcenkaList::searchesWithinLatestYear()
{
    auto *search = f->add<TfLocateDoc>("fLocateDoc");
    // The acts have different years and numbers: the search must offer the later year, and 9 must
    // lead to the act whose Id is 2, so the typed number cannot pass for the Id.
    f->addAct(1, 4, QDate(ActsFixture::year(2), 12, 28));
    f->addAct(2, 9, QDate(ActsFixture::year(1), 5, 5));
    f->openActs();

    QString year;
    QString found;
    Modals::whenShown(list, [&] {
        list->FrameM1->_g->setFocus();
        QTest::keyClick(list->FrameM1->_g, Qt::Key_F7);
        year = search->cbG->currentText();
        QTest::mouseClick(search->eValue, Qt::LeftButton);
        QTest::keyClick(search->eValue, Qt::Key_9);
        found = f->module->qAktUcenka->fieldByName("Id")->asString();
        search->hide();
    });
    list->exec();

    QCOMPARE(year, QString::number(ActsFixture::year(1)));
    QCOMPARE(found, QStringLiteral("2"));
}

// The list is shown again after a markdown of the act's date was saved elsewhere.
void tst_TfAktUcenkaList::markdownsSavedWhileHiddenShowWhenShownAgain()
{
    const QDate day(ActsFixture::year(1), 3, 10);
    f->addMarkdown(1, 1, day);
    f->addAct(1, 1, day);
    f->openActs();
    list->show();
    QCOMPARE(markdownsShown(), QStringList({"ЧАСЫ"}));
    list->hide();
    // The fixture adds this row while the list is hidden, after the lower pane was already read;
    // it can appear only if showing the list reads the pane again.
    f->addMarkdown(2, 3, day);
    list->show();
    QCOMPARE(markdownsShown(), QStringList({"ВАЗА", "ЧАСЫ"}));
    list->hide();
}

// The Q_OBJECT class is defined in a .cpp, so the moc output has to be included below it.
VELMAR_TEST_MAIN(tst_TfAktUcenkaList)
#include "tst_TfAktUcenkaList.moc"
