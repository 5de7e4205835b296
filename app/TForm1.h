#pragma once

#include "MainWindowLink.h"
#include "SharedQuery.h"

#include <QColor>
#include <QMainWindow>

#include <memory>

class BarcodeField;
class BarcodeSale;
struct DataCellPaint;
class DataGrid;
class Dataset;
class Field;
class QAction;
class CardPrints;
class ChangesElsewhere;
class LinkWatch;
class ReturnActReport;
class ScannerBurst;
class QMenu;
class QSplitter;
class QTabWidget;
class TFrameM;
struct TitleCellPaint;

// The main window, where the user spends the working day: the consignment cards on
// top, the goods of the current card below them, and beside the goods the sales,
// returns and markdowns of the current article in three tabs. Each list is a browse
// frame on a shared query; the window chains them (the current card selects its goods),
// sorts the cards by a click on a column title, colours cards and goods by their stock,
// and offers the main menu and the keys that move between the lists.
//
// Its first showing runs the start-up sequence; closing it ends the program without a
// question. It also reports every error that nothing else handled.
//
// The menu opens the program's other windows by their component name, so a window
// joins the menu by being created at start-up under the name its item uses.
class TForm1 : public QMainWindow, public MainWindowLink
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // The program-wide error report: "ОШИБКА: " and the message, in a simple box.
    void ApplicationEvents1Exception(const QString &message);

    // The first showing runs the start-up sequence before the window appears;
    // when the user cancels the choice of database, the window closes unseen.
    void setVisible(bool visible) override;

    // Re-reads the card list when the constant RefreshCard is on, keeping the current
    // card and article; the sorting and the filter stay.
    void RefreshCardGrid() override;
    // Re-reads the goods of the current card, keeping the current article, and sets
    // the goods pane's caption.
    void OpenCardGoods() override;

    // The colour of a row of the card list or of the goods by the stock rule; invalid
    // where the grid's own colours stand.
    QColor cardRowColor(int row) const;
    QColor goodsRowColor(int row) const;

    // Handlers bound to the panes; each runs the frame's own handler first.
    void FrameM1_dsDataChange(Field *field);
    void FrameM3_dsDataChange(Field *field);
    void FrameM3_DClick(QObject *sender);
    void FrameM1_nbFilterClick(QObject *sender);
    void FrameM1_gTitleButtonClick(const QString &fieldName);
    void FrameM1_gDrawTitleCell(TitleCellPaint &cell);
    void FrameM1_gDrawDataCell(DataCellPaint &cell);
    void FrameM3_gDrawDataCell(DataCellPaint &cell);
    // The return act of the current return, and its template.
    void FrameM1_ReportClick(QObject *sender);
    void FrameM1_EditClick(QObject *sender);
    void N26Click();
    void N17Click();
    void N23Click();
    void FrameM5_ReportClick(QObject *sender);
    void FrameM5_EditClick(QObject *sender);

    // The card, whole-list, price-tag and empty-sheet prints, made on first use.
    CardPrints *cardPrints();

    // The card pane's status-bar panel that says another workstation changed data.
    static constexpr int cardChangesPanel = 4;

    // A dialog is open or a list is being edited: what reads the lists again waits, so
    // that nothing the user is typing is closed under them.
    bool userBusy() const;
    // The note and notice of a broken link to the server; null on a file.
    LinkWatch *linkWatch() const { return linkWatch_; }

    // The panes and tabs by what they show, for the code and tests that drive them.
    TFrameM *cardPane() const { return FrameM1; }
    TFrameM *goodsPane() const { return FrameM3; }
    TFrameM *salesPane() const { return FrameM4; }
    TFrameM *returnsPane() const { return FrameM5; }
    TFrameM *markdownsPane() const { return FrameM6; }
    QTabWidget *movementTabs() const { return pcDvizhenie; }
    QWidget *salesTab() const { return tsProdano; }
    QWidget *returnsTab() const { return tsVozvrat; }
    QWidget *markdownsTab() const { return tsUcenka; }
    QSplitter *cardSplitter() const { return Splitter1; }
    QSplitter *movementSplitter() const { return Splitter2; }
    QMenu *cardMenu() const { return pmCard; }
    ReturnActReport *returnActReport() const { return rDVozvrat; }
    // A menu command or window-wide key by its component name ("N4", "nConst", "N26" …).
    QAction *command(const QString &name) const;

    // Selling by barcode: the scan field on the card list's bar (F11) and the scanner
    // heard from any pane both sell the article of a price tag (BarcodeSale).
    BarcodeField *barcodeField() const { return eBarcode; }
    ScannerBurst *scanner() const { return scanner_; }
    void BarcodeScan(const QString &code);

public slots:
    void aCardExecute();
    void aTovarExecute();
    void aDProdanoExecute();
    void aDVovratExecute();
    void aDUcenkaExecute();
    void aBarcodeExecute();
    void nCloseOpenClick();
    void nRecountTotalsClick();
    void nConstClick();
    void N4Click();
    void N5Click();
    void N6Click();

signals:
    // The main window has closed: the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void createPanes();
    TFrameM *createPane(QWidget *parent, const char *name, SharedQuery::Name query, const char *dialogName,
                        const QString &caption);
    void configureCardPane();
    void configureGoodsPane();
    void configureSalesPane();
    void configureReturnsPane();
    void configureMarkdownsPane();
    void createCardMenu();
    void createBarcodeScan();
    QWidget *addMovementTab(QWidget *&tab, const char *tabName, const QString &tabCaption, TFrameM *&frame,
                            const char *frameName, SharedQuery::Name query, const char *dialogName,
                            const QString &caption);
    void createMainMenu();
    void createDirectoryMenu();
    void createHelpMenu();
    QAction *addItem(QMenu *menu, const char *name, const QString &text, const QString &hint = QString());
    QAction *addWindowItem(QMenu *menu, const char *name, const QString &text, const QString &windowName);
    void createActions();
    QAction *addShortcut(const char *name, const QKeySequence &key, void (TForm1::*execute)());
    void focusMovementPane(QWidget *tab, TFrameM *frame);
    void fitPanesToWindow();

    bool FormShow();
    void FormClose();

    Dataset *cards() const;
    Dataset *goods() const;
    static bool refreshCardOn();
    bool refreshCurrentCardInPlace(Dataset *cardList);
    void showSortNote();
    static void paintStockColour(DataCellPaint &cell, const QColor &colour, const DataGrid *grid);
    void setMovementCaptions(const QString &article);

    CardPrints *cardPrints_ = nullptr;
    ChangesElsewhere *changesElsewhere_ = nullptr;
    LinkWatch *linkWatch_ = nullptr;
    std::unique_ptr<BarcodeSale> barcodeSale_;
    bool shownOnce_ = false;
    bool userPlacedPanes_ = false;

    // Panes.
    QSplitter *Splitter1;    // cards above, the rest below
    QSplitter *Splitter2;    // goods on the left, movements on the right
    TFrameM *FrameM1;        // cards, qCardGrid
    TFrameM *FrameM3;        // goods of the current card, qTovarTek
    QTabWidget *pcDvizhenie;
    QWidget *tsProdano;
    QWidget *tsVozvrat;
    QWidget *tsUcenka;
    TFrameM *FrameM4;        // sales of the current article, qDProdano
    TFrameM *FrameM5;        // returns, qDVozvrat
    TFrameM *FrameM6;        // markdowns, qDUcenka
    ReturnActReport *rDVozvrat; // the return act's workbook
    BarcodeField *eBarcode;     // the scan field "Штрихкод" on the card list's bar
    ScannerBurst *scanner_;     // a scanner's keys, from any pane

    // The card grid's pop-up menu with the printing commands of the card list.
    QMenu *pmCard;
    QAction *pmCardPrintList;      // N26
    QAction *pmCardPrintTags;      // N17
    QAction *pmCardPrintEmptyTags; // N23

    // Main menu.
    QMenuBar *MainMenu1;
    QMenu *mFile;
    QMenu *mSprav;
    QMenu *mDocuments;
    QMenu *mReports;
    QMenu *mService;
    QMenu *mHelp;
    QAction *nExit;          // "Выход", Alt+X
    QAction *nAdress;        // fAdress
    QAction *nFizList;       // fFizList
    QAction *nKemList;       // fKemList
    QAction *nPredmetList;   // fPredmetList
    QAction *nEdIzmList;     // fEdIzmList
    QAction *nProizList;     // fProizList
    QAction *nAktUcenkaList; // fAktUcenkaList
    QAction *nVyplataList;   // fVyplataList
    QAction *N34;            // rTOCardPrihod
    QAction *N12;            // rTOSum
    QAction *N24;            // rTOCard
    QAction *nConst;         // fConst, the constants row
    QAction *nCloseOpen;     // "Обновить все"
    QAction *nRecountTotals; // "Пересчитать итоги"
    QAction *N4;             // "Справка"
    QAction *N6;             // "Ресурсы программы"
    QAction *N5;             // "О программе"

    // Keys that work wherever the focus is in the window.
    QObject *ActionList1;
    QAction *aCard;          // F1
    QAction *aTovar;         // F2
    QAction *aDProdano;      // Ctrl+F1
    QAction *aDVovrat;       // Ctrl+F2
    QAction *aDUcenka;       // Ctrl+F3
    QAction *aBarcode;       // F11, the scan field
};
