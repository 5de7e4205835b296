/*
 * Drives the main window's commands by triggering their actions or by sending the keys and button
 * clicks that lead to them, and checks the window, the message box or the list that results.
 * Windows are found by object name, so a check creates one under the expected name or leaves it
 * out to get the "not found" message. Where a command opens something modal, the reply is set up
 * through Modals beforehand, because the call does not return until the modal window is closed.
 */
#include "DataGrid.h"
#include "DataSource.h"
#include "Dataset.h"
#include "Field.h"
#include "MainWindowFixture.h"
#include "Modals.h"
#include "TForm1.h"
#include "TFormM.h"
#include "TFrameM.h"
#include "VelmarTestMain.h"

#include <QAction>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

class tst_MainMenu : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindowFixture> f_;
    TForm1 *form1_ = nullptr;

private slots:
    // Qt Test runs init() and cleanup() around each data row, so every row starts on a new fixture
    // and form1_ has to be fetched from it again.
    void init()
    {
        f_ = std::make_unique<MainWindowFixture>();
        form1_ = f_->form1();
    }

    void cleanup()
    {
        f_.reset();
    }

    void itemShowsItsWindowModallyOrReportsItMissing_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("created");
        QTest::newRow("addresses") << "nAdress" << "fAdress" << true;
        QTest::newRow("markdown acts") << "nAktUcenkaList" << "fAktUcenkaList" << true;
        QTest::newRow("goods report") << "N24" << "rTOCard" << true;
        QTest::newRow("persons, not created") << "nFizList" << "fFizList" << false;
        QTest::newRow("totals report, not created") << "N12" << "rTOSum" << false;
    }

    void itemShowsItsWindowModallyOrReportsItMissing()
    {
        QFETCH(QString, item);
        QFETCH(QString, window);
        QFETCH(bool, created);
        // Without this window the command finds nothing under the name and must report that in a
        // box, so the reply prepared below is of the other kind.
        if (created)
            f_->create<QDialog>(window.toLatin1().constData());
        QString shown;
        if (created) {
            Modals::onNextDialog([&shown](QWidget *modal) {
                shown = modal->objectName();
                modal->close();
            });
        } else {
            Modals::answerBox(QMessageBox::Ok);
        }

        form1_->findChild<QAction *>(item)->trigger();

        // The two comparisons exclude each other: either the window was shown and no box text was
        // recorded, or nothing was shown and the box names the missing window.
        QCOMPARE(shown, created ? window : QString());
        QCOMPARE(Modals::lastBox().text, created ? QString() : QStringLiteral("Форма \"%1\" не найдена!").arg(window));
    }

    void constantsOpenTheirRowForEditing()
    {
        auto *fConst = f_->create<TFormM>("fConst");
        fConst->_ds->setDataSet(f_->query("qConst"));
        // The three values start out opposite to, or different from, the expected ones, so the
        // checks fail if the dialog is never shown.
        bool isNew = true;
        bool canEdit = false;
        QString presetField;
        // The values are read while the window is open, before Cancel ends it and lets the command
        // return.
        Modals::onNextDialog([&](QWidget *) {
            isNew = fConst->IsNew;
            canEdit = fConst->CanEdit;
            presetField = fConst->PresetField;
            fConst->_bCancel->click();
        });

        form1_->command(QStringLiteral("nConst"))->trigger();

        QVERIFY(!isNew);
        QVERIFY(canEdit);
        QCOMPARE(presetField, QStringLiteral("Name"));
    }

    void altXClosesMainWindow()
    {
        QSignalSpy closed(form1_, &TForm1::closed);
        // The key goes to the card grid, not to the window, which shows that the shortcut also
        // works while a list has the focus.
        QTest::keyClick(form1_->cardPane()->_g, Qt::Key_X, Qt::AltModifier);
        QVERIFY(!form1_->isVisible());
        QVERIFY(!closed.isEmpty());
    }

    void refreshAllKeepsSortingAndFilter()
    {
        Dataset *cards = f_->cards();
        cards->setSql({QStringLiteral("Select *"), QStringLiteral("from qCardGrid"), QStringLiteral("Where (ID<>4)"),
                       QStringLiteral("Order By ID")});
        cards->open();
        form1_->FrameM1_gTitleButtonClick(QStringLiteral("Name"));
        // The statement is saved after the title click, so it holds both the filter on card 4 and
        // the new ordering; the refresh must leave both as they are.
        const QStringList sql = cards->sql();
        f_->exec(QStringLiteral("INSERT INTO Card (ID, id_Fiz, DateZ) VALUES (6, 1, 45100)"));

        form1_->command(QStringLiteral("nCloseOpen"))->trigger();

        QCOMPARE(cards->sql(), sql);
        QVERIFY(cards->isActive());
        // Card 6 was inserted past the list, so finding it proves a new reading. Card 4 still
        // missing proves that the reading kept the filter.
        QVERIFY(!cards->lookup(QStringLiteral("ID"), 6, QStringLiteral("ID")).isNull());
        QVERIFY(cards->lookup(QStringLiteral("ID"), 4, QStringLiteral("ID")).isNull());
    }

    // Kept totals that drifted (here written behind the triggers' backs) are counted
    // again from the movements; the clerk reads how many were put right, and the goods
    // list shows the recount.
    void recountTotalsPutsDriftedStockRight_data()
    {
        QTest::addColumn<QString>("drift");
        QTest::addColumn<QString>("report");
        QTest::newRow("nothing drifted") << QString() << QStringLiteral("Итоги пересчитаны: все совпали с движениями.");
        QTest::newRow("stock of the first article")
            << QStringLiteral("UPDATE TovarSum SET KolTek = 99 WHERE Id_Tovar = 1")
            << QStringLiteral("Итоги пересчитаны. Исправлено расхождений: 1.");
        QTest::newRow("a card's total lost")
            << QStringLiteral("DELETE FROM CardSum WHERE Id_Card = 1")
            << QStringLiteral("Итоги пересчитаны. Исправлено расхождений: 1.");
    }

    void recountTotalsPutsDriftedStockRight()
    {
        QFETCH(QString, drift);
        QFETCH(QString, report);
        // Taken before the drift, this is the correct stock. The recount must bring the first
        // article back to it from 99, and must leave it alone in the rows that do not touch it.
        const int stock = f_->goods()->fieldByName(QStringLiteral("KolTek"))->asInteger();
        if (!drift.isEmpty())
            f_->exec(drift);
        Modals::answerBox(QMessageBox::Ok);
        form1_->command(QStringLiteral("nRecountTotals"))->trigger();
        QCOMPARE(Modals::lastBox().text, report);
        QCOMPARE(f_->goods()->fieldByName(QStringLiteral("KolTek"))->asInteger(), stock);
    }

    void filterCommandShowsFilterWindowWithoutWaiting()
    {
        auto *filter = f_->create<QWidget>("fFilterCard");
        // The window starts minimized, so the command has to restore it and not merely call it
        // visible.
        filter->showMinimized();
        QTest::keyClick(form1_->cardPane()->_g, Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(filter->isVisible());
        QVERIFY(!filter->isMinimized());
        QVERIFY(!filter->isModal());
    }

    void filterCommandReportsMissingFilterWindow()
    {
        Modals::answerBox(QMessageBox::Ok);
        // The same command is reached here through the pane's button, while the check above uses
        // Ctrl+Q.
        form1_->cardPane()->_nbFilter->click();
        QCOMPARE(Modals::lastBox().text, QStringLiteral("Форма \"fFilterCard\" не найдена!"));
    }
};

VELMAR_TEST_MAIN(tst_MainMenu)
#include "tst_MainMenu.moc"
