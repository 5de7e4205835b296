/*
 * Plays one sale through key events and then compares every place where it must show: the sales
 * records, the stock of the article, and the colours of the article and card rows. The data rows
 * differ in the quantity typed, and the expected stock yields the expected quantity and sum. The
 * dialog's step is registered before the key that opens it and passes the proposed values out
 * through a captured string. The clock stays fixed for the whole class, while window, dialog and
 * journal start afresh for each data row.
 */
#include "MainWindowFixture.h"
#include "Modals.h"
#include "VelmarTestMain.h"

#include "DataGrid.h"
#include "DataSource.h"
#include "Dataset.h"
#include "Field.h"
#include "StockColours.h"
#include "TDmSqlAdd.h"
#include "TForm1.h"
#include "TFrameM.h"
#include "TfDProdano.h"
#include "TwwDBDateTimePicker.h"
#include "TwwDBEdit.h"
#include "TwwDBSpinEdit.h"
#include "ProgramClock.h"

#include <QApplication>
#include <QLocale>
#include <QTabWidget>

#include <memory>

// A sale from the user's first key to the recoloured card, through the main window:
// the card chosen in the card list, the goods and the sales tab brought forward by
// their keys, the sale dialog opened by Ctrl+Ins and saved by Shift+Enter.
class tst_RoadOfASale : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void saleOfTheLastFur_data();
    void saleOfTheLastFur();

private:
    std::unique_ptr<MainWindowFixture> f;
    QStringList journal;
    // Set again by each init from the new fixture; this class does not delete it.
    TfDProdano *fDProdano = nullptr;
};

// Midnight: the sale's date and the test's today are the same day.
void tst_RoadOfASale::initTestCase()
{
    ProgramClock::setFixed(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
}

void tst_RoadOfASale::cleanupTestCase()
{
    ProgramClock::reset();
}

void tst_RoadOfASale::init()
{
    f = std::make_unique<MainWindowFixture>();
    f->create<TDmSqlAdd>("DmSqlAdd");
    fDProdano = f->create<TfDProdano>("fDProdano");
    // The journal belongs to the test object and outlives a data row, so earlier messages must go
    // before it is compared with told.
    journal.clear();
    Modals::answerEveryBox(QMessageBox::Ok);
    Modals::journalInto(&journal);
}

void tst_RoadOfASale::cleanup()
{
    f.reset();
}

void tst_RoadOfASale::saleOfTheLastFur_data()
{
    QTest::addColumn<QString>("quantity"); // typed over the proposed one; empty: as proposed
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<int>("kolTek");
    QTest::addColumn<QColor>("colour");    // of the article and its card afterwards

    QTest::newRow("as proposed: sold out, grey") << QString() << QStringList() << 0 << StockColours::clGray;
    // One piece in store less two sold gives -1; the row above sells the single proposed piece and
    // ends at 0.
    QTest::newRow("one more than in store, Yes: oversold, red")
        << "2" << QStringList{QStringLiteral("Неправильно введено количество!\nСохранить?")} << -1
        << StockColours::clRed;
}

// Card 5 of the store has one article, ШУБА ЛИСЬЯ: one piece at 7000, no movements.
void tst_RoadOfASale::saleOfTheLastFur()
{
    QFETCH(QString, quantity);
    QFETCH(QStringList, told);
    QFETCH(int, kolTek);
    QFETCH(QColor, colour);
    TForm1 *form1 = f->form1();
    // Rows count from 0, so row 4 is card 5. A default QColor is invalid, meaning the row has no
    // colour of its own before the sale.
    QCOMPARE(form1->cardRowColor(4), QColor());
    // Queued for both rows, though only the oversold one expects a question; the journal
    // comparison shows whether one came.
    Modals::answerBox(QMessageBox::Yes);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    // Four presses, for card 1 to 4, lead from the first card to the fifth.
    for (int card = 1; card < 5; ++card)
        QTest::keyClick(form1->cardPane()->_g, Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QCOMPARE(QApplication::focusWidget(), form1->goodsPane()->_g);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1, Qt::ControlModifier);
    QCOMPARE(form1->movementTabs()->currentWidget(), form1->salesTab());
    QCOMPARE(QApplication::focusWidget(), form1->salesPane()->_g);

    QString proposed;
    Modals::whenShown(fDProdano, [&] {
        // The date is read as the selected text, so this also requires the whole date to be
        // selected when the dialog opens.
        proposed = QStringList{fDProdano->DateZ->selectedText(), fDProdano->Kol->text(), fDProdano->Cena->text()}.join(
            QLatin1Char('|'));
        if (!quantity.isEmpty()) {
            fDProdano->Kol->setFocus(Qt::TabFocusReason);
            // Without the selection, the typed "2" would join the proposed "1" instead of
            // replacing it.
            fDProdano->Kol->selectAll();
            QTest::keyClicks(fDProdano->Kol, quantity);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ShiftModifier);
    });
    QTest::keyClick(form1->salesPane()->_g, Qt::Key_Insert, Qt::ControlModifier);

    const QString today = ProgramClock::today().toString(QStringLiteral("dd.MM.yyyy"));
    QCOMPARE(proposed, today + QStringLiteral("|1|") + QLocale().toCurrencyString(7000.0));
    QCOMPARE(journal, told);
    const Dataset *sales = f->query("qDProdano");
    QCOMPARE(sales->recordCount(), 1);
    QCOMPARE(form1->salesPane()->_g->model()->rowCount(), 1);
    QCOMPARE(sales->fieldByName(QStringLiteral("ID"))->asInteger(), 5);
    QCOMPARE(sales->fieldByName(QStringLiteral("ID_Tovar"))->asInteger(), 6);
    QCOMPARE(sales->fieldByName(QStringLiteral("DateZ"))->asDate(), ProgramClock::today());
    // The quantity sold is the one piece in store less what remains: 1 - 0 = 1 at 7000, or 1 -
    // (-1) = 2 at 14000.
    QCOMPARE(sales->fieldByName(QStringLiteral("Kol"))->asInteger(), 1 - kolTek);
    QCOMPARE(sales->fieldByName(QStringLiteral("pKolCena"))->asFloat(), (1 - kolTek) * 7000.0);
    // The lists must still stand on the sold card and article, since the stock and both colours
    // below are read from their current rows.
    QCOMPARE(f->currentId(f->cards()), 5);
    QCOMPARE(f->currentId(f->goods()), 6);
    QCOMPARE(f->goods()->fieldByName(QStringLiteral("KolTek"))->asInteger(), kolTek);
    QCOMPARE(form1->goodsRowColor(f->goods()->currentRow()), colour);
    QCOMPARE(form1->cardRowColor(f->cards()->currentRow()), colour);
}

VELMAR_TEST_MAIN(tst_RoadOfASale)
#include "tst_RoadOfASale.moc"
