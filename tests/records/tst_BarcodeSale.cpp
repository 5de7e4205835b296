#include "CardsFixture.h"
#include "Keyboard.h"
#include "Modals.h"
#include "VelmarTestMain.h"

#include "ApplicationComponents.h"
#include "BarcodeField.h"
#include "BarcodeSale.h"
#include "Dataset.h"
#include "Field.h"
#include "ProgramClock.h"
#include "ScannerBurst.h"
#include "StatusPanelBar.h"
#include "TForm1.h"
#include "TFrameM.h"
#include "TRxSwitch.h"
#include "TfDProdano.h"
#include "TfFilterCard.h"
#include "TfLocate.h"
#include "TwwDBDateTimePicker.h"
#include "TwwDBEdit.h"
#include "TwwDBSpinEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTabWidget>

#include <memory>

// Selling by the barcode of a price tag, in the main window on its small store (see
// MainWindowFixture): the scan field, the scanner heard from a pane, the refusals and
// the goods search by barcode. The detector's clock is the test's: a scanner's keys come
// 5 ms apart, a person's 200 ms.
class tst_BarcodeSale : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void scanOfCardHiddenByFilter();
    void refusedCodes_data();
    void refusedCodes();
    void scannerFromAnyPane_data();
    void scannerFromAnyPane();
    void goodsSearchFindsBarcode();

private:
    TForm1 *form1() const { return f->main.form1(); }
    QLineEdit *scanLine() const { return form1()->barcodeField()->eBarcode; }
    // Keys into the focused control, each pace ms after the one before; "\n" is Enter.
    void type(const QString &keys, int pace);
    // The sale dialog's proposal "date|quantity|price", then the dialog cancelled.
    void proposalThenCancel(QString *proposal);

    std::unique_ptr<CardsFixture> f;
    TfDProdano *fDProdano = nullptr;
    qint64 now = 1000;
};

void tst_BarcodeSale::initTestCase()
{
    ProgramClock::setFixed(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
}

void tst_BarcodeSale::cleanupTestCase()
{
    ProgramClock::reset();
}

void tst_BarcodeSale::init()
{
    f = std::make_unique<CardsFixture>();
    fDProdano = f->main.create<TfDProdano>("fDProdano");
    f->main.create<TfLocate>("fLocate");
    form1()->scanner()->setClock([this](const QKeyEvent &) { return now; });
}

void tst_BarcodeSale::cleanup()
{
    f.reset();
}

void tst_BarcodeSale::type(const QString &keys, int pace)
{
    for (const QChar key : keys) {
        now += pace;
        if (key == QLatin1Char('\n'))
            Keyboard::press(Qt::Key_Return);
        else
            Keyboard::type(QString(key));
    }
}

void tst_BarcodeSale::proposalThenCancel(QString *proposal)
{
    Modals::whenShown(fDProdano, [this, proposal] {
        *proposal = QStringList{fDProdano->DateZ->text(), fDProdano->Kol->text(), fDProdano->Cena->text()}.join(
            QLatin1Char('|'));
        Keyboard::press(Qt::Key_Escape, Qt::ShiftModifier);
    });
}

// Card 2 is closed and holds article 3 (ШУБА НОРКОВАЯ, sold out, 5000): the filter on
// open cards hides it. Typed by hand into the scan field, its code shows the card with
// the filter off, and the sale dialog proposes what a new sale of the article would.
void tst_BarcodeSale::scanOfCardHiddenByFilter()
{
    TfFilterCard *filter = f->fFilterCard;
    filter->cbIsDateV->click();
    filter->cbFilter->click();
    QCOMPARE(f->cardIds(), (QList<int>{1, 3, 4, 5}));

    Keyboard::press(Qt::Key_F11);
    QCOMPARE(QApplication::focusWidget(), scanLine());
    QString proposal;
    proposalThenCancel(&proposal);
    type(QStringLiteral("2000000000039\n"), 200);

    QCOMPARE(proposal, QStringLiteral("01.01.2026|0|") + QLocale().toCurrencyString(5000.0));
    QVERIFY(!filter->cbFilter->isOn());
    QCOMPARE(filter->lFilter->text(), QStringLiteral("ВЫКЛ"));
    QCOMPARE(f->cardStatus()->text(2), BarcodeSale::filterOffNote);
    QCOMPARE(f->cardIds(), (QList<int>{1, 2, 3, 4, 5}));
    QCOMPARE(f->main.currentId(f->main.cards()), 2);
    QCOMPARE(f->main.currentId(f->main.goods()), 3);
    QCOMPARE(form1()->movementTabs()->currentWidget(), form1()->salesTab());
    QCOMPARE(f->main.query("qDProdano")->recordCount(), 1); // the cancelled sale left no row
    QVERIFY(Modals::boxes().isEmpty());
}

void tst_BarcodeSale::refusedCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("wrong check digit") << "2000000000061"
                                       << "Штрихкод \"2000000000061\": неверная контрольная цифра.";
    QTest::newRow("unknown article") << "2000000000992" << "Товар со штрихкодом \"2000000000992\" не найден.";
    QTest::newRow("a maker's EAN-13") << "4006381333931" << "Товар со штрихкодом \"4006381333931\" не найден.";
    QTest::newRow("twelve digits") << "200000000006"
                                   << "Штрихкод \"200000000006\": нужно 13 цифр.";
}

// The message names the code; the window stays where it was and the focus goes back to
// the scan field with the code selected, ready for the next one.
void tst_BarcodeSale::refusedCodes()
{
    QFETCH(QString, code);
    QFETCH(QString, message);
    f->main.moveTo(3, 5);
    Keyboard::press(Qt::Key_F11);
    Modals::answerBox(QMessageBox::Ok);
    type(code + QLatin1Char('\n'), 200);

    QCOMPARE(Modals::texts(), QStringList{message});
    QCOMPARE(form1()->focusWidget(), scanLine());
    QCOMPARE(scanLine()->selectedText(), code);
    QCOMPARE(f->main.currentId(f->main.cards()), 3);
    QCOMPARE(f->main.currentId(f->main.goods()), 5);
}

void tst_BarcodeSale::scannerFromAnyPane_data()
{
    QTest::addColumn<int>("paneKey");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("cards") << int(Qt::Key_F1) << int(Qt::NoModifier);
    QTest::newRow("goods") << int(Qt::Key_F2) << int(Qt::NoModifier);
    QTest::newRow("markdowns") << int(Qt::Key_F3) << int(Qt::ControlModifier);
}

// Article 6 (ШУБА ЛИСЬЯ, one piece at 7000, card 5) scanned while a list has the focus:
// no digit reaches the list (a grid would jump to a row by them), and the sale dialog
// saves the proposed sale without a warning.
void tst_BarcodeSale::scannerFromAnyPane()
{
    QFETCH(int, paneKey);
    QFETCH(int, modifiers);
    f->main.moveTo(1, 1);
    Keyboard::press(Qt::Key(paneKey), Qt::KeyboardModifiers(modifiers));
    QWidget *pane = QApplication::focusWidget();
    QVERIFY(qobject_cast<DataGrid *>(pane));
    bool saved = false;
    Modals::whenShown(fDProdano, [&saved] {
        Keyboard::press(Qt::Key_Return, Qt::ShiftModifier);
        saved = true;
    });

    type(QStringLiteral("2000000000060\n"), 5);
    QTRY_VERIFY(saved);

    QVERIFY(Modals::boxes().isEmpty());
    QCOMPARE(scanLine()->text(), QStringLiteral("2000000000060"));
    QCOMPARE(f->main.currentId(f->main.cards()), 5);
    QCOMPARE(f->main.currentId(f->main.goods()), 6);
    QCOMPARE(f->main.goods()->fieldByName(QStringLiteral("KolTek"))->asInteger(), 0);
    const Dataset *sales = f->main.query("qDProdano");
    QCOMPARE(sales->recordCount(), 1);
    QCOMPARE(sales->fieldByName(QStringLiteral("Cena"))->asFloat(), 7000.0);
}

// In the goods search a barcode finds its article even on another card; other text
// searches the chosen column as before.
void tst_BarcodeSale::goodsSearchFindsBarcode()
{
    f->main.moveTo(1, 1);
    Keyboard::press(Qt::Key_F2);
    Keyboard::press(Qt::Key_F7);
    auto *search = ApplicationComponents::find<TfLocate>(QStringLiteral("fLocate"));
    QVERIFY(search->isVisible());

    Keyboard::type(search->eValue, QStringLiteral("2000000000053"));
    QCOMPARE(f->main.currentId(f->main.cards()), 3);
    QCOMPARE(f->main.currentId(f->main.goods()), 5);
    QCOMPARE(search->eValue->palette().color(QPalette::Base), TfLocate::foundColor);

    search->eValue->clear();
    Keyboard::type(search->eValue, QStringLiteral("2000000000054")); // a wrong check digit: no article, no name
    QCOMPARE(f->main.currentId(f->main.goods()), 5);
    QCOMPARE(search->eValue->palette().color(QPalette::Base), TfLocate::notFoundColor);
    QVERIFY(Modals::boxes().isEmpty());
}

VELMAR_TEST_MAIN(tst_BarcodeSale)
#include "tst_BarcodeSale.moc"
