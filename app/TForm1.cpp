/*
 * Builds the main window and joins its lists: a change of current card reopens the goods for that
 * card, and a change of current article renames the captions of the three movement lists. The
 * first setVisible(true) runs the start-up and calls the showing off when no database was chosen.
 * Menu items, shortcuts, buttons and scanned codes end in small handlers that hand over to
 * dialogs, prints, the barcode sale or the recount. Sorting and card refreshes note the current Id
 * before reopening a list and locate it afterwards. The window sizes the panes until the user
 * drags a splitter.
 */
#include "TForm1.h"

#include "ApplicationComponents.h"
#include "BackupCommands.h"
#include "BarcodeField.h"
#include "BarcodeSale.h"
#include "Connection.h"
#include "CardListStatement.h"
#include "CardPrints.h"
#include "DataCellPaint.h"
#include "DataGrid.h"
#include "DataGridModel.h"
#include "ChangesElsewhere.h"
#include "Dataset.h"
#include "Field.h"
#include "HelpWindow.h"
#include "LinkWatch.h"
#include "NamedWindow.h"
#include "Parameter.h"
#include "ProgramValues.h"
#include "RecordDialogLink.h"
#include "ReopenAllQueries.h"
#include "ReturnActReport.h"
#include "ScannerBurst.h"
#include "SharedModules.h"
#include "SlotGuard.h"
#include "SqlError.h"
#include "StartupSequence.h"
#include "StatusPanelBar.h"
#include "StockColours.h"
#include "TApplication.h"
#include "TDMSprav.h"
#include "TFrameM.h"
#include "TitleCellPaint.h"
#include "RecountWindow.h"
#include "TotalsRecount.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int designWidth = 668;
constexpr int designHeight = 553;
constexpr int designCardPaneHeight = 297;
constexpr int designMovementPaneWidth = 339;
constexpr int splitterWidth = 5;
const QColor splitterColor(0xa0, 0xa0, 0xa0);
// The cards take this share of the height until the user moves a splitter.
constexpr double cardPaneShare = 0.45;
// Five commands and the four moves in the first row, the rest in the second.
constexpr int lowerBarButtonsPerRow = 9;

const QString sortNotePrefix = QStringLiteral("Сортировка: ");

QString shortcutNote(const QString &key)
{
    return QStringLiteral("Быстрая клавиша: ") + key;
}

// The designed widths were measured in a narrower font: a panel is at least as wide
// as its first text.
void setPanel(StatusPanelBar *status, int index, const QString &text, int designWidth)
{
    status->setText(index, text);
    // The 16 pixels are room beside the text: a text 120 pixels wide in a panel designed for 50
    // makes it 136 wide.
    const int textWidth = status->panel(index)->fontMetrics().horizontalAdvance(text) + 16;
    status->setPanelWidth(index, qMax(designWidth, textWidth));
}

// Grey handles by their own palette: a style sheet on a splitter would reach every grid
// below it and override the colours the lists paint themselves in.
void shadeHandles(QSplitter *splitter)
{
    // Handle i lies before pane i and Qt keeps handle 0 hidden, so the loop starts at 1. Handles
    // come with the panes: call this after the splitter has been filled.
    for (int i = 1; i < splitter->count(); ++i) {
        QSplitterHandle *handle = splitter->handle(i);
        QPalette colours = handle->palette();
        colours.setColor(QPalette::Window, splitterColor);
        handle->setPalette(colours);
        handle->setAutoFillBackground(true);
    }
}

} // namespace

TForm1::TForm1(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Велмар"));
    resize(designWidth, designHeight);

    createPanes();
    createMainMenu();
    createActions();

    if (DMSprav)
        DMSprav->setMainWindow(this);
    // The handler holds this window, so the destructor has to take it back before the window is
    // gone.
    TApplication::setOnException([this](const QString &message) {
        ApplicationEvents1Exception(message);
    });
}

TForm1::~TForm1()
{
    TApplication::setOnException(nullptr);
    // Another window may have been registered since; only this window's own registration is
    // withdrawn.
    if (DMSprav && DMSprav->mainWindow() == this)
        DMSprav->setMainWindow(nullptr);
}

// Panes ----------------------------------------------------------------------------------

void TForm1::createPanes()
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(2, 2, 2, 2);
    setCentralWidget(central);

    // A splitter takes its children in the order they are created: the cards become pane 0 and
    // Splitter2 pane 1, and within Splitter2 the goods come before the movement tabs. The stretch
    // factors and fitPanesToWindow count on these positions.
    Splitter1 = new QSplitter(Qt::Vertical, central);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    layout->addWidget(Splitter1);
    FrameM1 = createPane(Splitter1, "FrameM1", SharedQuery::qCardGrid, "fCard", QStringLiteral("Учетные карточки"));

    Splitter2 = new QSplitter(Qt::Horizontal, Splitter1);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    FrameM3 = createPane(Splitter2, "FrameM3", SharedQuery::qTovarTek, "fTovar", QStringLiteral("Товар"));
    pcDvizhenie = new QTabWidget(Splitter2);
    pcDvizhenie->setObjectName(QStringLiteral("pcDvizhenie"));
    pcDvizhenie->setDocumentMode(true);
    addMovementTab(tsProdano, "tsProdano", QStringLiteral("Продано (Ctrl+F1)"), FrameM4, "FrameM4", SharedQuery::qDProdano,
                   "fDProdano", QStringLiteral("Продано"));
    addMovementTab(tsVozvrat, "tsVozvrat", QStringLiteral("Возврат (Ctrl+F2)"), FrameM5, "FrameM5", SharedQuery::qDVozvrat,
                   "fDVozvrat", QStringLiteral("Возврат"));
    addMovementTab(tsUcenka, "tsUcenka", QStringLiteral("Уценка (Ctrl+F3)"), FrameM6, "FrameM6", SharedQuery::qDUcenka,
                   "fDUcenka", QStringLiteral("Уценка"));
    pcDvizhenie->setCurrentWidget(tsProdano);

    for (QSplitter *splitter : {Splitter1, Splitter2}) {
        splitter->setHandleWidth(splitterWidth);
        splitter->setChildrenCollapsible(false);
        shadeHandles(splitter);
        // Qt sends splitterMoved when a handle is moved but not for setSizes, so fitPanesToWindow
        // can size the panes without setting this flag itself.
        connect(splitter, &QSplitter::splitterMoved, this, [this] { userPlacedPanes_ = true; });
    }
    // Once the user has placed the panes, a larger window gives its extra room to the lower half
    // and, within it, to the goods, rather than to the cards and the movement tabs.
    Splitter1->setStretchFactor(1, 1);
    Splitter2->setStretchFactor(0, 1);

    configureCardPane();
    configureGoodsPane();
    configureSalesPane();
    configureReturnsPane();
    configureMarkdownsPane();
}

// Gives a frame what tells one pane from another: its object name, its shared dataset, its
// dialog's name, kept as text in NameForm, and its caption. Created inside a splitter, the frame
// also becomes that splitter's next pane.
TFrameM *TForm1::createPane(QWidget *parent, const char *name, SharedQuery::Name query, const char *dialogName,
                            const QString &caption)
{
    auto *frame = new TFrameM(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setDataSet(SharedModules::dataset(query));
    frame->NameForm->setText(QLatin1String(dialogName));
    frame->gbMain->setTitle(caption);
    return frame;
}

// Tab and frame are references to the window's members, filled here so that focusMovementPane and
// the configure methods can use them. The page is made before the frame because it is the frame's
// parent.
QWidget *TForm1::addMovementTab(QWidget *&tab, const char *tabName, const QString &tabCaption, TFrameM *&frame,
                                const char *frameName, SharedQuery::Name query, const char *dialogName,
                                const QString &caption)
{
    tab = new QWidget(pcDvizhenie);
    tab->setObjectName(QLatin1String(tabName));
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 2, 0, 0);
    frame = createPane(tab, frameName, query, dialogName, caption);
    frame->_Navigator->setMaxButtonsPerRow(lowerBarButtonsPerRow);
    layout->addWidget(frame);
    pcDvizhenie->addTab(tab, tabCaption);
    return tab;
}

void TForm1::configureCardPane()
{
    FrameM1->NameLocateField->setText(QStringLiteral("ID"));
    for (QToolButton *button : {FrameM1->_nbFilter, FrameM1->_Report, FrameM1->_Edit, FrameM1->_nbLock})
        button->show();

    DataGrid *grid = FrameM1->_g;
    // A column is its field, its width in characters and its title. The field name is also what a
    // click on the title sorts by.
    grid->setColumns({
        {QStringLiteral("IsDateV"), 2, QStringLiteral("З")},
        {QStringLiteral("ID"), 10, QStringLiteral("№ карты")},
        {QStringLiteral("Name"), 50, QStringLiteral("ФИО комитента")},
        {QStringLiteral("DateZ"), 18, QStringLiteral("Дата")},
        {QStringLiteral("DateV"), 18, QStringLiteral("Дата закрытия")},
    });
    grid->setCheckBoxFields({QStringLiteral("IsDateV")});
    grid->setTitleAlignment(Qt::AlignCenter);
    grid->setTitleLines(1);
    grid->setTitleButtons(true);

    // Panel 1 is the one showSortNote rewrites; the # stands only until the start-up has set a
    // sorting and opened the list.
    setPanel(FrameM1->_sb, 1, sortNotePrefix + QLatin1Char('#'), 200);
    setPanel(FrameM1->_sb, 2, QStringLiteral("Фильтр: ВЫКЛ"), 100);
    setPanel(FrameM1->_sb, 3, shortcutNote(QStringLiteral("F1")), 50);
    FrameM1->_sb->addPanel(50); // cardChangesPanel

    // For data changes and the filter button, the window's handler calls the frame's own one first
    // and then adds its part, so the frame's work is not lost.
    FrameM1->OnDataChange = [this](Field *field) { FrameM1_dsDataChange(field); };
    FrameM1->_Navigator->setOnClick(FrameM1->_nbFilter, [this](QObject *sender) { FrameM1_nbFilterClick(sender); });
    grid->OnTitleButtonClick = [this](const QString &fieldName) { FrameM1_gTitleButtonClick(fieldName); };
    grid->OnDrawTitleCell = [this](TitleCellPaint &cell) { FrameM1_gDrawTitleCell(cell); };
    grid->OnDrawDataCell = [this](DataCellPaint &cell) { FrameM1_gDrawDataCell(cell); };
    createCardMenu();
    createBarcodeScan();
}

void TForm1::createCardMenu()
{
    pmCard = new QMenu(this);
    pmCard->setObjectName(QStringLiteral("pmCard"));
    pmCardPrintList = pmCard->addAction(QStringLiteral("Печать всего текущего списка карточек"));
    pmCard->addSeparator();
    pmCardPrintTags = pmCard->addAction(QStringLiteral("Печать ценников текущего списка карточек..."));
    pmCardPrintEmptyTags = pmCard->addAction(QStringLiteral("Печать пустого листа ценников..."));
    // command() finds an action by its object name, so renaming one breaks callers that ask for
    // it.
    pmCardPrintList->setObjectName(QStringLiteral("N26"));
    pmCardPrintTags->setObjectName(QStringLiteral("N17"));
    pmCardPrintEmptyTags->setObjectName(QStringLiteral("N23"));
    connect(pmCardPrintList, &QAction::triggered, this, guarded([this](bool) { N26Click(); }));
    connect(pmCardPrintTags, &QAction::triggered, this, guarded([this](bool) { N17Click(); }));
    connect(pmCardPrintEmptyTags, &QAction::triggered, this, guarded([this](bool) { N23Click(); }));
    FrameM1->_Navigator->setOnClick(FrameM1->_Report, guarded([this](QObject *sender) { FrameM1_ReportClick(sender); }));
    FrameM1->_Navigator->setOnClick(FrameM1->_Edit, guarded([this](QObject *sender) { FrameM1_EditClick(sender); }));

    DataGrid *grid = FrameM1->_g;
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this point in its viewport's coordinates; mapped from the grid itself,
    // the menu would open off the pointer by the size of the headers.
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this, grid](const QPoint &at) { pmCard->popup(grid->viewport()->mapToGlobal(at)); });
}

void TForm1::configureGoodsPane()
{
    FrameM3->_nbLock->show();
    FrameM3->_Navigator->setMaxButtonsPerRow(lowerBarButtonsPerRow);

    DataGrid *grid = FrameM3->_g;
    grid->setColumns({
        {QStringLiteral("Name"), 20, QStringLiteral("Наименование")},
        {QStringLiteral("Opis"), 20, QStringLiteral("Описание")},
        {QStringLiteral("KolTek"), 10, QStringLiteral("Кол-во~тек.")},
        {QStringLiteral("CenaTek"), 10, QStringLiteral("Цена~тек.")},
        {QStringLiteral("lEdIzm"), 5, QStringLiteral("Ед. изм.")},
        {QStringLiteral("Art"), 5, QStringLiteral("Артикул")},
        {QStringLiteral("Kol1"), 10, QStringLiteral("Поступление:~кол-во")},
        {QStringLiteral("Cena1"), 10, QStringLiteral("Поступление:~цена")},
        {QStringLiteral("Kol1Cena1"), 10, QStringLiteral("Поступление:~сумма")},
        {QStringLiteral("Procent"), 10, QStringLiteral("% комисс.~вознаг.")},
        {QStringLiteral("SumPKol"), 10, QStringLiteral("Продано:~кол-во")},
        {QStringLiteral("SumPKolCena"), 10, QStringLiteral("Продано:~сумма")},
        {QStringLiteral("SumVKol"), 10, QStringLiteral("Возврат:~кол-во")},
        {QStringLiteral("SumVKolCena"), 10, QStringLiteral("Возврат:~сумма")},
        {QStringLiteral("SumMinus"), 10, QStringLiteral("Уценка~(всего)")},
    });
    grid->setTitleAlignment(Qt::AlignCenter);
    grid->setTitleLines(2);
    grid->setFixedColumns(1);

    setPanel(FrameM3->_sb, 1, sortNotePrefix + QStringLiteral("наименование"), 170);
    setPanel(FrameM3->_sb, 2, QStringLiteral("Фильтр: нет"), 100);
    setPanel(FrameM3->_sb, 3, shortcutNote(QStringLiteral("F2")), 50);

    FrameM3->OnDataChange = [this](Field *field) { FrameM3_dsDataChange(field); };
    FrameM3->_Navigator->setOnClick(FrameM3->_D, [this](QObject *sender) { FrameM3_DClick(sender); });
    grid->OnDrawDataCell = [this](DataCellPaint &cell) { FrameM3_gDrawDataCell(cell); };
    // barcodeSale_ is read when a code is searched, not here; createBarcodeScan, called from
    // configureCardPane, has made it by then.
    FrameM3->OnLocateCode = [this](const QString &text) { return barcodeSale_->findArticle(text); };
}

void TForm1::configureSalesPane()
{
    FrameM4->_g->setColumns({
        {QStringLiteral("DateZ"), 12, QStringLiteral("Дата продажи")},
        {QStringLiteral("Kol"), 10, QStringLiteral("Количество")},
        {QStringLiteral("Cena"), 10, QStringLiteral("Цена")},
        {QStringLiteral("pKolCena"), 10, QStringLiteral("Сумма")},
    });
}

void TForm1::configureReturnsPane()
{
    FrameM5->_Report->setToolTip(QStringLiteral("Печать акта о снятии с продажи..."));
    FrameM5->_Report->show();
    FrameM5->_Edit->show();
    // Made with the window, while the card prints wait for their first use in cardPrints().
    rDVozvrat = new ReturnActReport(this);
    FrameM5->_Navigator->setOnClick(FrameM5->_Report, guarded([this](QObject *sender) { FrameM5_ReportClick(sender); }));
    FrameM5->_Navigator->setOnClick(FrameM5->_Edit, guarded([this](QObject *sender) { FrameM5_EditClick(sender); }));
    FrameM5->_g->setColumns({
        {QStringLiteral("DateZ"), 12, QStringLiteral("Дата возврата")},
        {QStringLiteral("Kol"), 10, QStringLiteral("Количество")},
        {QStringLiteral("Cena"), 10, QStringLiteral("Цена")},
        {QStringLiteral("vKolCena"), 10, QStringLiteral("Сумма")},
        {QStringLiteral("NomAkt"), 10, QStringLiteral("№ акта")},
    });
}

void TForm1::configureMarkdownsPane()
{
    DataGrid *grid = FrameM6->_g;
    grid->setColumns({
        {QStringLiteral("DateZ"), 10, QStringLiteral("Дата~уценки")},
        {QStringLiteral("Minus"), 10, QStringLiteral("Сумма~уценки")},
        {QStringLiteral("Cena"), 10, QStringLiteral("Цена до~уценки")},
        {QStringLiteral("Kol"), 5, QStringLiteral("Кол-во~уц-х")},
        {QStringLiteral("CenaPosle"), 10, QStringLiteral("Цена~после")},
    });
    grid->setTitleAlignment(Qt::AlignCenter);
    grid->setTitleLines(2);
}

// Until the user moves a splitter, the cards keep their share of the height and the
// movement tabs the width their widest list needs.
void TForm1::fitPanesToWindow()
{
    if (userPlacedPanes_)
        return;
    const int height = Splitter1->height() - Splitter1->handleWidth();
    // The cards get 45% of what the handle leaves, but at least the designed height: 1000 gives
    // 450 and 550; 600 gives 270, raised to 297, and leaves 303.
    const int cardHeight = qMax(designCardPaneHeight, int(height * cardPaneShare));
    Splitter1->setSizes({cardHeight, height - cardHeight});

    int movementWidth = designMovementPaneWidth;
    for (const TFrameM *frame : {FrameM4, FrameM5, FrameM6}) {
        const DataGrid *grid = frame->_g;
        // The width starts with the row header, the scroll bar and 20 spare pixels, then adds
        // every column, so that the widest of the three lists fits without scrolling sideways
        // where half the window allows it.
        int width = grid->verticalHeader()->sizeHint().width() + grid->verticalScrollBar()->sizeHint().width() + 20;
        for (const GridColumn &column : grid->columns())
            width += grid->pixelsForChars(column.width);
        movementWidth = qMax(movementWidth, width);
    }
    const int width = Splitter2->width() - Splitter2->handleWidth();
    // The tabs get half at most, even below their designed width: with 659 pixels to share, 339 is
    // cut to 329 and the goods get 330.
    movementWidth = qMin(movementWidth, width / 2);
    Splitter2->setSizes({width - movementWidth, movementWidth});
}

void TForm1::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    fitPanesToWindow();
}

// Main menu ------------------------------------------------------------------------------

void TForm1::createMainMenu()
{
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));

    mFile = MainMenu1->addMenu(QStringLiteral("Файл"));
    mFile->setObjectName(QStringLiteral("mFile"));
    nExit = addItem(mFile, "nExit", QStringLiteral("Выход"), QStringLiteral("Выход из программы"));
    nExit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
    // Leaves through close(), so the menu item passes through closeEvent like the window's own
    // close button.
    connect(nExit, &QAction::triggered, this, &QWidget::close);

    createDirectoryMenu();

    mDocuments = MainMenu1->addMenu(QStringLiteral("Документы"));
    mDocuments->setObjectName(QStringLiteral("mDocuments"));
    nAktUcenkaList = addWindowItem(mDocuments, "nAktUcenkaList", QStringLiteral("Акты об уценке..."),
                                   QStringLiteral("fAktUcenkaList"));
    nVyplataList = addWindowItem(mDocuments, "nVyplataList", QStringLiteral("Расчеты с комитентами..."),
                                 QStringLiteral("fVyplataList"));

    mReports = MainMenu1->addMenu(QStringLiteral("Отчеты"));
    mReports->setObjectName(QStringLiteral("mReports"));
    N34 = addWindowItem(mReports, "N34", QStringLiteral("Товарный отчет (приход)..."), QStringLiteral("rTOCardPrihod"));
    N12 = addWindowItem(mReports, "N12", QStringLiteral("Товарный отчет (итоги)..."), QStringLiteral("rTOSum"));
    N24 = addWindowItem(mReports, "N24", QStringLiteral("Товарный отчет..."), QStringLiteral("rTOCard"));

    mService = MainMenu1->addMenu(QStringLiteral("Сервис"));
    mService->setObjectName(QStringLiteral("mService"));
    nConst = addItem(mService, "nConst", QStringLiteral("Константы..."));
    connect(nConst, &QAction::triggered, this, guarded(this, &TForm1::nConstClick));
    mService->addSeparator();
    nCloseOpen = addItem(mService, "nCloseOpen", QStringLiteral("Обновить все"));
    connect(nCloseOpen, &QAction::triggered, this, guarded(this, &TForm1::nCloseOpenClick));
    nRecountTotals = addItem(mService, "nRecountTotals", QStringLiteral("Пересчитать итоги"),
                             QStringLiteral("Пересчитывает остатки и суммы товаров по движениям"));
    connect(nRecountTotals, &QAction::triggered, this, guarded(this, &TForm1::nRecountTotalsClick));
    mService->addSeparator();
    BackupCommands::addTo(mService, this);

    createHelpMenu();
}

void TForm1::createDirectoryMenu()
{
    mSprav = MainMenu1->addMenu(QStringLiteral("Справочники"));
    mSprav->setObjectName(QStringLiteral("mSprav"));
    mSprav->menuAction()->setStatusTip(QStringLiteral("Меню \"Справочники\""));
    nAdress = addWindowItem(mSprav, "nAdress", QStringLiteral("Адреса (города и улицы)..."), QStringLiteral("fAdress"));
    nFizList = addWindowItem(mSprav, "nFizList", QStringLiteral("Физические лица..."), QStringLiteral("fFizList"));
    nKemList = addWindowItem(mSprav, "nKemList", QStringLiteral("Кем выдан паспорт..."), QStringLiteral("fKemList"));
    mSprav->addSeparator();
    nPredmetList = addWindowItem(mSprav, "nPredmetList", QStringLiteral("Номенклатура товаров..."),
                                 QStringLiteral("fPredmetList"));
    nEdIzmList = addWindowItem(mSprav, "nEdIzmList", QStringLiteral("Единицы измерения..."),
                               QStringLiteral("fEdIzmList"));
    nProizList = addWindowItem(mSprav, "nProizList", QStringLiteral("Изготовители (производство)..."),
                               QStringLiteral("fProizList"));
}

void TForm1::createHelpMenu()
{
    mHelp = MainMenu1->addMenu(QStringLiteral("Помощь"));
    mHelp->setObjectName(QStringLiteral("mHelp"));
    mHelp->menuAction()->setStatusTip(
        QStringLiteral("Меню \"Помощь\" - здесь можно получить справку по программе"));
    N4 = addItem(mHelp, "N4", QStringLiteral("Справка"), QStringLiteral("Выводит справочную систему по программе"));
    N6 = addItem(mHelp, "N6", QStringLiteral("Ресурсы программы"), QStringLiteral("Данные о ресурсах программы"));
    mHelp->addSeparator();
    N5 = addItem(mHelp, "N5", QStringLiteral("О программе"), QStringLiteral("Данные о программе"));

    connect(N4, &QAction::triggered, this, guarded(this, &TForm1::N4Click));
    connect(N6, &QAction::triggered, this, guarded(this, &TForm1::N6Click));
    connect(N5, &QAction::triggered, this, guarded(this, &TForm1::N5Click));
}

// The hint is kept with its item; the window has no status line that shows it.
QAction *TForm1::addItem(QMenu *menu, const char *name, const QString &text, const QString &hint)
{
    QAction *item = menu->addAction(text);
    item->setObjectName(QLatin1String(name));
    item->setStatusTip(hint);
    return item;
}

QAction *TForm1::addWindowItem(QMenu *menu, const char *name, const QString &text, const QString &windowName)
{
    QAction *item = addItem(menu, name, text);
    // windowName is a reference to the caller's string, which may be gone by the time the item is
    // clicked, so the lambda keeps a copy. The name is used at each click, not when the menu is
    // built.
    connect(item, &QAction::triggered, this, guarded([windowName] { NamedWindow::showModal(windowName); }));
    return item;
}

// Keys -----------------------------------------------------------------------------------

void TForm1::createActions()
{
    // ActionList1 owns the shortcut actions. findChild searches below it too, so command() finds
    // them as it finds menu items.
    ActionList1 = new QObject(this);
    ActionList1->setObjectName(QStringLiteral("ActionList1"));
    aCard = addShortcut("aCard", QKeySequence(Qt::Key_F1), &TForm1::aCardExecute);
    aTovar = addShortcut("aTovar", QKeySequence(Qt::Key_F2), &TForm1::aTovarExecute);
    aDProdano = addShortcut("aDProdano", QKeySequence(Qt::CTRL | Qt::Key_F1), &TForm1::aDProdanoExecute);
    aDVovrat = addShortcut("aDVovrat", QKeySequence(Qt::CTRL | Qt::Key_F2), &TForm1::aDVovratExecute);
    aDUcenka = addShortcut("aDUcenka", QKeySequence(Qt::CTRL | Qt::Key_F3), &TForm1::aDUcenkaExecute);
    aBarcode = addShortcut("aBarcode", QKeySequence(Qt::Key_F11), &TForm1::aBarcodeExecute);
}

QAction *TForm1::addShortcut(const char *name, const QKeySequence &key, void (TForm1::*execute)())
{
    auto *action = new QAction(ActionList1);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(key);
    // The keys work wherever the focus is within this window, but not while a separate dialog is
    // the active window.
    action->setShortcutContext(Qt::WindowShortcut);
    // Ownership by ActionList1 does not make a shortcut work; the action has to be added to a
    // widget, here the window.
    addAction(action);
    connect(action, &QAction::triggered, this, guarded(this, execute));
    return action;
}

void TForm1::aCardExecute()
{
    FrameM1->_g->setFocus(Qt::ShortcutFocusReason);
}

void TForm1::aTovarExecute()
{
    FrameM3->_g->setFocus(Qt::ShortcutFocusReason);
}

void TForm1::aDProdanoExecute()
{
    focusMovementPane(tsProdano, FrameM4);
}

void TForm1::aDVovratExecute()
{
    focusMovementPane(tsVozvrat, FrameM5);
}

void TForm1::aDUcenkaExecute()
{
    focusMovementPane(tsUcenka, FrameM6);
}

// The tab comes forward before its grid takes the focus.
void TForm1::focusMovementPane(QWidget *tab, TFrameM *frame)
{
    pcDvizhenie->setCurrentWidget(tab);
    frame->_g->setFocus(Qt::ShortcutFocusReason);
}

// Showing and closing --------------------------------------------------------------------

void TForm1::setVisible(bool visible)
{
    // The start-up belongs to the first showing only; hiding the window and showing it again goes
    // straight to the base class.
    const bool first = visible && !shownOnce_;
    if (first) {
        // Set before FormShow, which opens a dialog with an event loop of its own: a second
        // setVisible(true) during it must not begin the start-up again.
        shownOnce_ = true;
        if (!FormShow()) {
            // Qt sends a close event to a window that is not visible too, so closeEvent still
            // runs, releases the settings and emits closed(). The return leaves the window
            // unshown.
            close();
            return;
        }
    }
    QMainWindow::setVisible(visible);
    if (first) {
        // The splitters have their real sizes only after the base class has shown the window, so
        // the panes are fitted here.
        fitPanesToWindow();
        FrameM1->_g->setFocus(Qt::OtherFocusReason);
    }
}

// The start-up sets the card list's first sorting; its note is written once the list is open.
bool TForm1::FormShow()
{
    // False comes only from a cancelled choice of database. A start-up step that failed still
    // gives true, so the code below and the handlers must reckon with lists that are closed.
    if (!StartupSequence().run())
        return false;
    showSortNote();
    // Without a connection neither watcher is made, which is why nCloseOpenClick tests linkWatch_
    // before using it.
    if (Connection *connection = SharedModules::connection()) {
        changesElsewhere_ = new ChangesElsewhere(this, connection);
        linkWatch_ = new LinkWatch(this, connection);
    }
    return true;
}

bool TForm1::userBusy() const
{
    // A modal window counts wherever in the program it was opened, and one list in edit is enough.
    if (QApplication::activeModalWidget())
        return true;
    for (const TFrameM *pane : {FrameM1, FrameM3, FrameM4, FrameM5, FrameM6}) {
        const Dataset *list = pane->dataSet();
        if (list && list->isEditing())
            return true;
    }
    return false;
}

// Searches the whole tree below the window, menus and ActionList1 included: command("N26") gives
// the card list print, an unknown name null.
QAction *TForm1::command(const QString &name) const
{
    return findChild<QAction *>(name);
}

// The try covers the whole body, because an exception must not pass out of a Qt event handler. If
// FormClose throws, eventFailed takes the event and closed() is not emitted.
void TForm1::closeEvent(QCloseEvent *event)
try {
    FormClose();
    event->accept();
    emit closed();
} catch (...) {
    eventFailed(event);
}

// Nothing is asked and nothing else is saved: the lists keep their layouts
// themselves, and the dialogs wrote their records when the user saved them.
void TForm1::FormClose()
{
    // IniFile is null from here on, so code that runs after the closing has to test it before use.
    IniFile.reset();
}

void TForm1::ApplicationEvents1Exception(const QString &message)
{
    TApplication::messageBox(QStringLiteral("ОШИБКА: ") + message);
}

// Cards and goods ------------------------------------------------------------------------

Dataset *TForm1::cards() const
{
    return FrameM1->dataSet();
}

Dataset *TForm1::goods() const
{
    return FrameM3->dataSet();
}

namespace {

// A field of the current record; null when the dataset is closed, empty or lacks it.
QVariant currentValue(const Dataset *dataSet, const QString &fieldName)
{
    if (!dataSet || !dataSet->isActive() || dataSet->isEmpty())
        return QVariant();
    const Field *field = dataSet->findField(fieldName);
    return field ? field->value() : QVariant();
}

// Like currentValue, but gives the field's text, and an empty string where that gives null, so
// captions can be put together without tests.
QString currentText(const Dataset *dataSet, const QString &fieldName)
{
    if (!dataSet || !dataSet->isActive() || dataSet->isEmpty())
        return QString();
    const Field *field = dataSet->findField(fieldName);
    return field ? field->asString() : QString();
}

// Takes the row as an argument instead of using the current record, since painting asks for every
// visible row. A row outside the list gives null.
QVariant valueAt(const Dataset *dataSet, const QString &fieldName, int row)
{
    const Field *field = dataSet ? dataSet->findField(fieldName) : nullptr;
    return field && row >= 0 && row < dataSet->recordCount() ? field->valueAt(row) : QVariant();
}

} // namespace

void TForm1::OpenCardGoods()
{
    Dataset *articles = goods();
    if (!articles)
        return;
    // Noted before the close, which loses the position, so that a reopening for the same card can
    // return to the same article.
    const QVariant article = articles->isActive() ? currentValue(articles, QStringLiteral("Id")) : QVariant();
    const Dataset *cardList = cards();

    // The parameter is set while the query is closed, and open() then runs it with the new card.
    articles->close();
    // With no current card the Id is null, wholeNumber makes it 0, and the goods are opened for
    // card 0 rather than left showing those of the card before.
    articles->paramByName(QStringLiteral("Id_Card"))
        ->setValue(StockColours::wholeNumber(currentValue(cardList, QStringLiteral("Id"))));
    articles->open();
    if (!article.isNull())
        articles->locate(QStringLiteral("Id"), article);

    // "№" is followed by the number directly.
    FrameM3->gbMain->setTitle(QStringLiteral("Товар: ") + QStringLiteral("Карточка №")
                              + currentText(cardList, QStringLiteral("Id")) + QLatin1Char(' ')
                              + currentText(cardList, QStringLiteral("Name")));
}

bool TForm1::refreshCardOn()
{
    // A missing row, field or value counts as off: the card list is refreshed only where the
    // constant says so.
    const Dataset *constants = SharedModules::qConst();
    const QVariant on = currentValue(constants, QStringLiteral("RefreshCard"));
    return !on.isNull() && on.toBool();
}

void TForm1::RefreshCardGrid()
{
    if (!refreshCardOn())
        return;
    Dataset *cardList = cards();
    if (!cardList)
        return;
    // Both are noted before anything is read again: reopening the cards can fire
    // FrameM1_dsDataChange, which reopens the goods, perhaps for another card first, and the
    // current article would be lost.
    const QVariant article = currentValue(goods(), QStringLiteral("id"));
    const QVariant card = currentValue(cardList, QStringLiteral("Id"));

    // The cheap way is tried first; false means the row could not be refreshed or may stand in the
    // wrong place, and the whole list is read.
    if (!refreshCurrentCardInPlace(cardList)) {
        cardList->close();
        cardList->open();
        if (!card.isNull())
            cardList->locate(QStringLiteral("Id"), card);
    }
    // The goods may have been reopened meanwhile, so their state is tested now, not taken from
    // before.
    if (!article.isNull() && goods() && goods()->isActive())
        goods()->locate(QStringLiteral("id"), article);
}

// A save changes the stock of one card: its row alone is read again, in place, unless
// the card left the list (a filter on its stock) or its place in the sorting can have
// changed (the list sorted by a value the save changed); then the whole list is read.
bool TForm1::refreshCurrentCardInPlace(Dataset *cardList)
{
    // The sorting is taken from the list's own statement, not from CardSortField. If it names no
    // field of the list, nothing can be compared and the whole list is read.
    const QString ordering = CardListStatement(cardList->sql()).ordering();
    const Field *sortedBy = cardList->findField(ordering);
    if (!sortedBy || cardList->isEmpty())
        return false;
    // Copied before the refresh, which may change the value in the row.
    const QVariant placeBefore = sortedBy->value();
    if (!cardList->refreshCurrentRow(QStringLiteral("Id")))
        return false;
    // Sorted by ID, a sale leaves 12 at 12 and the row may stay; had the value changed, the row
    // could stand out of order until the list is reopened.
    return sortedBy->value() == placeBefore;
}

// Moving to another card brings its goods along; opening them can fire FrameM3_dsDataChange in
// turn, which sets the movement captions.
void TForm1::FrameM1_dsDataChange(Field *field)
{
    FrameM1->_dsDataChange(field);
    OpenCardGoods();
}

void TForm1::FrameM3_dsDataChange(Field *field)
{
    FrameM3->_dsDataChange(field);
    const Dataset *articles = goods();
    // With no article both texts are empty, so the captions lose the name of the article before.
    setMovementCaptions(currentText(articles, QStringLiteral("Name")) + QLatin1Char(' ')
                        + currentText(articles, QStringLiteral("Opis")));
}

void TForm1::setMovementCaptions(const QString &article)
{
    FrameM4->gbMain->setTitle(QStringLiteral("Продано: ") + article);
    FrameM5->gbMain->setTitle(QStringLiteral("Возврат: ") + article);
    FrameM6->gbMain->setTitle(QStringLiteral("Уценка: ") + article);
}

// The card colours follow the goods, whatever the answer was.
void TForm1::FrameM3_DClick(QObject *sender)
{
    FrameM3->_DClick(sender);
    RefreshCardGrid();
}

CardPrints *TForm1::cardPrints()
{
    // Made on first use, so DMSprav is read then and not when the window is built; the object
    // stays for later prints.
    if (!cardPrints_)
        cardPrints_ = new CardPrints(DMSprav, this);
    return cardPrints_;
}

void TForm1::FrameM1_ReportClick(QObject *sender)
{
    FrameM1->_ReportClick(sender);
    cardPrints()->FrameM1_ReportClick();
}

void TForm1::FrameM1_EditClick(QObject *sender)
{
    FrameM1->_EditClick(sender);
    cardPrints()->FrameM1_EditClick();
}

void TForm1::N26Click()
{
    cardPrints()->N26Click();
}

void TForm1::N17Click()
{
    cardPrints()->N17Click();
}

void TForm1::N23Click()
{
    cardPrints()->N23Click();
}

void TForm1::FrameM5_ReportClick(QObject *sender)
{
    FrameM5->_ReportClick(sender);
    rDVozvrat->FrameM5_ReportClick();
}

void TForm1::FrameM5_EditClick(QObject *sender)
{
    FrameM5->_EditClick(sender);
    rDVozvrat->FrameM5_EditClick();
}

void TForm1::FrameM1_nbFilterClick(QObject *sender)
{
    FrameM1->_nbFilterClick(sender);
    NamedWindow::showModeless(QStringLiteral("fFilterCard"));
}

// Sorting --------------------------------------------------------------------------------

// Only the ordering changes, so a filter set stays.
void TForm1::FrameM1_gTitleButtonClick(const QString &fieldName)
{
    Dataset *cardList = cards();
    // Only a field of the list orders it: a title's name may come from a layout file.
    if (!cardList || !cardList->findField(fieldName))
        return;
    // Reopening loses the position, so the card is noted now and found again by its Id, wherever
    // the new order puts it.
    const QVariant card = currentValue(cardList, QStringLiteral("Id"));

    CardListStatement statement(cardList->sql());
    statement.setOrdering(fieldName);
    cardList->close();
    cardList->setSql(statement.lines());
    cardList->open();
    if (!card.isNull())
        cardList->locate(QStringLiteral("Id"), card);

    // Changed only after the list has opened: if open() throws, the grey title and the note still
    // name the former sorting.
    CardSortField = fieldName;
    // Asks for a repaint of the header, during which FrameM1_gDrawTitleCell moves the grey to the
    // new title.
    FrameM1->_g->horizontalHeader()->viewport()->update();
    showSortNote();
}

void TForm1::FrameM1_gDrawTitleCell(TitleCellPaint &cell)
{
    // Case is ignored because the start-up sets "id" while the column is named "ID"; an exact
    // comparison would leave that title unmarked.
    if (!CardSortField.isEmpty() && cell.fieldName.compare(CardSortField, Qt::CaseInsensitive) == 0)
        cell.background = QBrush(StockColours::clGray);
}

// Without a field of that name (the start-up stopped before the sorting was set) the
// note keeps its text.
void TForm1::showSortNote()
{
    const Dataset *cardList = cards();
    const Field *field = cardList && !CardSortField.isEmpty() ? cardList->findField(CardSortField) : nullptr;
    if (!field)
        return;
    const QString note = sortNotePrefix + field->displayLabel();
    // The text is set only when it differs, so sorting again by the same field leaves the panel
    // alone.
    if (FrameM1->_sb->text(1) != note)
        FrameM1->_sb->setText(1, note);
}

// Colours --------------------------------------------------------------------------------

QColor TForm1::cardRowColor(int row) const
{
    // Missing values read as 0, so a card without goods has 0 and 0 and is grey; Min -2 with Max 5
    // is red, Min 0 with Max 5 keeps the grid's colour.
    const Dataset *cardList = cards();
    return StockColours::forCard(valueAt(cardList, QStringLiteral("Min"), row),
                                 valueAt(cardList, QStringLiteral("Max"), row));
}

QColor TForm1::goodsRowColor(int row) const
{
    return StockColours::forArticle(valueAt(goods(), QStringLiteral("KolTek"), row));
}

void TForm1::FrameM1_gDrawDataCell(DataCellPaint &cell)
{
    paintStockColour(cell, cardRowColor(cell.row), FrameM1->_g);
}

void TForm1::FrameM3_gDrawDataCell(DataCellPaint &cell)
{
    paintStockColour(cell, goodsRowColor(cell.row), FrameM3->_g);
}

// The text goes in the stock colour over the background the grid prepared, so a
// selected row keeps its highlight; money shows without its sign, as when edited. The
// closed-card column keeps its check box, only its colour changes.
void TForm1::paintStockColour(DataCellPaint &cell, const QColor &colour, const DataGrid *grid)
{
    // An invalid colour means the stock rule has nothing to show, and the cell is left as the grid
    // would draw it.
    if (!colour.isValid())
        return;
    if (grid->gridModel()->isCheckBoxColumn(cell.column))
        cell.textColor = colour;
    else
        cell.writeEditText(colour);
}

// Menu commands --------------------------------------------------------------------------

// With the link to the server down nothing can be read: the lists stay as they are, and
// the notice says why.
void TForm1::nCloseOpenClick()
{
    // All three are needed for the notice: without a watcher there is nothing to give it, and the
    // reopening is tried.
    Connection *connection = SharedModules::connection();
    if (connection && connection->isLinkDown() && linkWatch_)
        return linkWatch_->remind();
    ReopenAllQueries();
}

namespace {

// What the clerk is told once the recount has ended.
QString recountReport(const TotalsRecount::Outcome &outcome)
{
    // Stopping has its own wording: after 3 corrections the clerk reads that 3 were put right and
    // the rest not checked, not that all is done.
    if (outcome.stopped)
        return outcome.differed == 0
                   ? QStringLiteral("Пересчёт итогов остановлен: итоги не изменены.")
                   : QStringLiteral("Пересчёт итогов остановлен. Исправлено расхождений: %1; "
                                    "остальные итоги не проверены.")
                         .arg(outcome.differed);
    return outcome.differed == 0 ? QStringLiteral("Итоги пересчитаны: все совпали с движениями.")
                                 : QStringLiteral("Итоги пересчитаны. Исправлено расхождений: %1.").arg(outcome.differed);
}

} // namespace

// The kept stock and sums of every article and card are counted again from the
// movements, with a window that shows how far it has come and can stop it; the lists are
// read again so that they show the recount. On a server the other workstations go on
// selling meanwhile.
void TForm1::nRecountTotalsClick()
{
    Connection *connection = SharedModules::connection();
    // Tested before RecountWindow is made, so no progress window appears when there is no open
    // database.
    if (!connection || !connection->isOpen())
        throw SqlError(QStringLiteral("Нет соединения с базой данных."));
    TotalsRecount::Outcome outcome;
    {
        // The braces end the window's life as soon as the recount is over, before the lists are
        // read and the result is shown. An exception from run() destroys it as well and skips
        // both.
        RecountWindow window(this);
        outcome = TotalsRecount::run(*connection, window.progress());
    }
    ReopenAllQueries();
    TApplication::messageBox(recountReport(outcome));
}

// The constants are one row, always edited, never added.
void TForm1::nConstClick()
{
    RecordDialogLink dialog(QStringLiteral("fConst"));
    if (!dialog.exists())
        return NamedWindow::reportMissing(QStringLiteral("fConst"));
    dialog.openRecord(false, true, QString(), QStringLiteral("Name"));
}

// The help opens in the program's own window over the pages of help.chm: a desktop
// may have no CHM viewer, and viewers differ in how they read the Russian text.
void TForm1::N4Click()
{
    // The window of an earlier call is used again if it is found; this rests on its object name,
    // which must be the one searched for here. Only direct children are searched.
    auto *help = findChild<HelpWindow *>(QStringLiteral("HelpWindow"), Qt::FindDirectChildrenOnly);
    if (!help)
        help = new HelpWindow(Folders.helpFolder(), this);
    help->showHelp();
}

void TForm1::N5Click()
{
    NamedWindow::showModal(QStringLiteral("FormAbout"));
}

void TForm1::N6Click()
{
    NamedWindow::showModal(QStringLiteral("FormRes"));
}

// Selling by barcode ---------------------------------------------------------------------

void TForm1::createBarcodeScan()
{
    eBarcode = new BarcodeField(FrameM1);
    FrameM1->addToBar(eBarcode);
    // BarcodeSale is given the field and goes before it: the window's members are destroyed ahead
    // of its child widgets.
    barcodeSale_ = std::make_unique<BarcodeSale>(this, eBarcode);
    // A code typed into the field and one heard from the scanner both end in BarcodeScan.
    connect(eBarcode, &BarcodeField::entered, this, guarded(this, &TForm1::BarcodeScan));
    // The scanner's keys are still being handled when it is heard: the sale follows them.
    scanner_ = new ScannerBurst(this, this);
    connect(scanner_, &ScannerBurst::scanned, this, guarded(this, &TForm1::BarcodeScan), Qt::QueuedConnection);
}

void TForm1::aBarcodeExecute()
{
    eBarcode->takeFocus();
}

void TForm1::BarcodeScan(const QString &code)
{
    barcodeSale_->sell(code);
}
