// velmar-browse-snapshots <picture folder>
// Lays out lists the way the program's windows do, on a small store, and saves a PNG of
// each look: the card list focused, the goods list with two-line titles, a frozen first
// column and coloured rows, a locked list, a list in transfer mode, a bar on the left, a
// button's hint, and the two search dialogs. Run under Xvfb; not a test.
#include "ApplicationComponents.h"
#include "BrowseFixture.h"
#include "Snapshots.h"
#include "VelmarTestMain.h"
#include "DataSource.h"
#include "Dataset.h"
#include "Field.h"
#include "Parameter.h"
#include "TDMSprav.h"
#include "TFrameM.h"
#include "TfLocate.h"
#include "TfLocateDoc.h"
#include "Keyboard.h"

#include <QDir>
#include <QTest>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>

#include <cstdio>

namespace {

// Persons and goods names are inserted before the cards and goods that refer to them by id, and
// sales come after the goods they sell.
void fillStore(BrowseFixture &fx)
{
    // The sales are picked for the row colours. Goods 1 has 2 received and 3 sold, goods 2 has 1
    // and 1, goods 3 has 1 and none, which leaves -1, 0 and 1: red, grey and uncoloured. Card 2
    // alone has a closing date, so the list shows both kinds of card.
    fx.execAll({"INSERT INTO Fiz (id, Name) VALUES (1, 'ИВАНОВ ИВАН ИВАНОВИЧ'), (2, 'ПЕТРОВА АННА СЕРГЕЕВНА'), "
                "(3, 'СИДОРОВ ПЁТР')",
                "INSERT INTO Card (ID, id_Fiz, DateZ, DateV) VALUES (1, 1, 45300, NULL), (2, 2, 45310, 45400), "
                "(3, 3, 45320, NULL), (4, 1, 45330, NULL), (5, 2, 45340, NULL)",
                "INSERT INTO Predmet (id, Name) VALUES (1, 'КУРТКА'), (2, 'ВАЗА'), (3, 'ТЕЛЕВИЗОР')",
                "INSERT INTO Tovar (Id, Id_Card, Id_Predmet, Opis, Art, Kol1, Cena1, Procent, ID_EdIzm) VALUES "
                "(1, 1, 1, 'КОЖАНАЯ, ЧЕРНАЯ, РАЗМЕР 52', 'A-1', 2, 4500, 20, 1), "
                "(2, 1, 2, 'ХРУСТАЛЬ', 'B-7', 1, 1250.5, 20, 1), (3, 1, 3, 'SAMSUNG', 'C-3', 1, 12000, 15, 1)",
                "INSERT INTO DProdano (ID, ID_Tovar, DateZ, Kol, Cena) VALUES (1, 2, 45305, 1, 1250.5), "
                "(2, 1, 45306, 3, 4500)"});
    // Number 1 occurs in both 2024 and 2025, which gives the search for acts at the end two acts
    // with the number it types.
    fx.addActs({{1, 1, 2024}, {2, 2, 2024}, {3, 1, 2025}});
}

QList<GridColumn> cardColumns()
{
    return {{"IsDateV", 2, "З"}, {"ID", 10, "№ карты"}, {"Name", 50, "ФИО комитента"}, {"DateZ", 18, "Дата"},
            {"DateV", 18, "Дата закрытия"}};
}

// The ~ marks where a title breaks, so these columns go with the two title lines set in main.
QList<GridColumn> goodsColumns()
{
    return {{"Name", 20, "Наименование"},        {"Opis", 20, "Описание"},
            {"KolTek", 10, "Кол-во~тек."},        {"CenaTek", 10, "Цена~тек."},
            {"lEdIzm", 5, "Ед. изм."},            {"Art", 5, "Артикул"},
            {"Kol1", 10, "Поступление:~кол-во"},  {"Cena1", 10, "Поступление:~цена"},
            {"Kol1Cena1", 10, "Поступление:~сумма"}, {"Procent", 10, "% комисс.~вознаг."}};
}

// The goods colouring of the main window: sold out grey, oversold red.
void colourGoods(TFrameM *frame)
{
    // The handler keeps a plain pointer to the frame, which is fine as long as the grid that calls
    // it lives inside that same frame.
    frame->_g->OnDrawDataCell = [frame](DataCellPaint &cell) {
        // If the dataset has no such field, left becomes 1 and the row keeps its normal colours.
        const Field *stock = frame->dataSet()->findField("KolTek");
        // The value is read for the row being painted, not for the current record, so painting
        // need not move the dataset.
        const int left = stock ? stock->valueAt(cell.row).toInt() : 1;
        if (left < 0)
            cell.writeEditText(QColor(255, 0, 0));
        else if (left == 0)
            cell.writeEditText(QColor(128, 128, 128));
    };
    frame->_g->OnDrawTitleCell = [](TitleCellPaint &cell) {
        if (cell.fieldName == "Name")
            cell.background = QColor(128, 128, 128);
    };
}

// The host owns the frame through Qt's parent link, so callers must not delete it; layout has to
// be the one that belongs to this host.
TFrameM *addFrame(QWidget *host, QBoxLayout *layout, const QString &name, Dataset *dataSet)
{
    auto *frame = new TFrameM(host);
    frame->setObjectName(name);
    frame->setDataSet(dataSet);
    layout->addWidget(frame);
    return frame;
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to exist before the first widget, since Qt cannot construct widgets without an
    // application object.
    TApplication app(argc, argv);
    TApplication::setTitle(QStringLiteral("Велмар"));
    // Fixed here so that text formatted with the default locale does not follow the settings of
    // the machine that takes the pictures.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // Without an argument the pictures go to the current folder.
    Snapshots::setFolder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));

    // Declared before the host windows and therefore destroyed after them, so the datasets outlive
    // the frames that show them.
    BrowseFixture fx;
    fillStore(fx);
    TDMSprav *dm = fx.dm();
    // The results are not kept: the constructors register both dialogs, and the frames below refer
    // to them by name through NameForm.
    new ListDialog("fGorod", dm->qGorod);
    new ApartDialog("fCard", dm->qCard, dm->qCardGrid);
    // The cards frame opens this search without naming it, while the acts frame asks for
    // fLocateDoc through NameLocateForm. Both have to be registered before the search buttons are
    // clicked.
    auto *search = new TfLocate;
    search->setObjectName("fLocate");
    ApplicationComponents::add(search);
    auto *searchDoc = new TfLocateDoc;
    searchDoc->setObjectName("fLocateDoc");
    ApplicationComponents::add(searchDoc);

    QWidget host;
    host.setObjectName("Form1");
    host.resize(900, 620);
    auto *layout = new QVBoxLayout(&host);
    TFrameM *cards = addFrame(&host, layout, "FrameM1", dm->qCardGrid);
    cards->gbMain->setTitle("Учетные карточки");
    cards->NameForm->setText("fCard");
    cards->NameLocateField->setText("ID");
    cards->_g->setColumns(cardColumns());
    cards->_g->setCheckBoxFields({"IsDateV"});
    cards->_g->setTitleAlignment(Qt::AlignCenter);
    cards->_g->setTitleButtons(true);
    for (QToolButton *button : {cards->_nbFilter, cards->_Report, cards->_Edit, cards->_nbLock})
        button->show();
    // The panels get fixed text for the picture; no sorting or filter is applied here.
    cards->_sb->setText(1, "Сортировка: № карты");
    cards->_sb->setText(2, "Фильтр: ВЫКЛ");
    cards->_sb->setText(3, "Быстрая клавиша: F1");

    TFrameM *goods = addFrame(&host, layout, "FrameM3", dm->qTovarTek);
    goods->gbMain->setTitle("Товар: Карточка №1 ИВАНОВ ИВАН ИВАНОВИЧ");
    goods->_g->setColumns(goodsColumns());
    goods->_g->setTitleAlignment(Qt::AlignCenter);
    goods->_g->setTitleLines(2);
    goods->_g->setFixedColumns(1);
    goods->_nbLock->show();
    goods->_sb->setText(1, "Сортировка: наименование");
    goods->_sb->setPanelWidth(1, 170);
    goods->_sb->setText(3, "Быстрая клавиша: F2");
    colourGoods(goods);

    host.show();
    host.activateWindow();
    // The wait gives up after a time limit. The run then goes on with a note, as the pictures lack
    // only the focus colours.
    if (!QTest::qWaitForWindowActive(&host))
        std::printf("the window did not become active: no focus colours\n");
    dm->qGorod->open();
    dm->qCardGrid->open();
    // The parameter is set before opening because the query is run with it; card 1 is the card
    // that holds all three goods.
    dm->qTovarTek->paramByName("Id_Card")->setValue(1);
    dm->qTovarTek->open();
    dm->qCardGrid->locate("ID", 3);
    cards->_g->setFocus();
    Snapshots::save(&host, "frames-card-focused");

    goods->_g->setFocus();
    // Moves the other columns aside so that the picture shows the frozen first one staying in
    // place. The scroll bar limits the value to its range if the grid has less to scroll.
    goods->_g->horizontalScrollBar()->setValue(200);
    dm->qTovarTek->locate("Id", 2);
    Snapshots::save(&host, "frames-goods-focused-scrolled");

    goods->_nbLock->click();
    // Key 3 is the card located above, and its text is taken before next() moves on, so the
    // picture shows the card in transfer and the current row apart.
    cards->StartTransfer("3", cards->RecordText());
    cards->_g->setFocus();
    dm->qCardGrid->next();
    Snapshots::save(&host, "frames-locked-and-transfer");
    // The transfer and the lock are both undone after the picture; the cards frame is used again
    // for the search.
    cards->CancelTransfer();
    goods->_nbLock->click();

    QWidget side;
    side.setObjectName("fAdress");
    side.resize(520, 300);
    auto *sideLayout = new QHBoxLayout(&side);
    TFrameM *citiesFrame = new TFrameM(&side);
    citiesFrame->setObjectName("FrameM1");
    citiesFrame->setDataSet(dm->qGorod);
    citiesFrame->setBarOnLeft(true);
    citiesFrame->gbMain->setTitle("Города");
    citiesFrame->NameForm->setText("fGorod");
    sideLayout->addWidget(citiesFrame);
    sideLayout->addWidget(new QLineEdit(&side));
    fx.exec("INSERT INTO Gorod (id, Name) VALUES (1, 'МОСКВА'), (2, 'ТВЕРЬ'), (3, 'КЛИН')");
    // qGorod was opened before these cities existed, so it is closed and opened again to read
    // them.
    dm->qGorod->close();
    dm->qGorod->open();
    side.show();
    side.activateWindow();
    if (!QTest::qWaitForWindowActive(&side))
        std::printf("the window did not become active: no focus colours\n");
    citiesFrame->_g->setFocus();
    Snapshots::save(&side, "frame-bar-on-left");

    // Shown by a direct call, since no mouse pointer rests on the button during the run.
    QToolTip::showText(cards->_N->mapToGlobal(QPoint(10, 20)), cards->_N->toolTip(), cards->_N);
    // Qt gives no public access to its tooltip window, so it is found by its internal class name.
    // If none is visible, this picture is left out without a note.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->inherits("QTipLabel") && top->isVisible())
            Snapshots::save(top, "hint-new-record");
    }

    cards->_g->setFocus();
    // The click returns while the search is still on screen, so the lines below can type into it
    // and take its picture.
    cards->_nbLocate->click();
    if (!QTest::qWaitForWindowActive(search))
        std::printf("the search did not become active\n");
    // The cards frame searches by ID, and card 4 exists in the store.
    Keyboard::type(search->eValue, "4");
    Snapshots::save(search, "search-cards");
    search->hide();

    host.hide();
    QWidget acts;
    acts.setObjectName("fAktUcenkaList");
    acts.resize(400, 300);
    auto *actsLayout = new QVBoxLayout(&acts);
    TFrameM *actsFrame = addFrame(&acts, actsLayout, "FrameM1", dm->qAktUcenka);
    actsFrame->gbMain->setTitle("Акты об уценке");
    actsFrame->NameLocateForm->setText("fLocateDoc");
    actsFrame->_g->setColumns({{"Nom", 10, "№"}, {"DateZ", 12, "Дата"}});
    dm->qAktUcenka->open();
    acts.show();
    actsFrame->_nbLocate->click();
    if (!QTest::qWaitForWindowActive(searchDoc))
        std::printf("the search did not become active\n");
    Keyboard::type(searchDoc->eValue, "1");
    Snapshots::save(searchDoc, "search-acts");
    searchDoc->hide();
    // Also reached when a window did not become active: that prints a note but leaves the exit
    // code at 0.
    return 0;
}
