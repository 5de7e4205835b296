/*
 * Checks the five panes of the main window: cards, goods, and the sales, returns and markdowns on
 * their tabs. The chain it follows runs from the current card to its goods and from the current
 * article to its movements, with captions, colours and sorting kept in step. Colours are partly
 * asked of the form's functions and partly read from pixels of the grabbed widgets, so fonts,
 * palette and window size matter to some checks. The later checks change data by a sale or a
 * refused deletion and look at how much of the card list is read again, which depends on the
 * RefreshCard setting.
 */
#include "CardListStatement.h"
#include "DataCellPaint.h"
#include "DataGrid.h"
#include "DataGridModel.h"
#include "Dataset.h"
#include "Field.h"
#include "MainWindowFixture.h"
#include "Modals.h"
#include "Parameter.h"
#include "ProgramValues.h"
#include "StatusPanelBar.h"
#include "StockColours.h"
#include "TForm1.h"
#include "TFormM.h"
#include "TFrameM.h"
#include "VelmarTestMain.h"

#include <QApplication>
#include <QHeaderView>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>

#include <cmath>

namespace {

// The colour in the middle of the top edge of a title, away from its text.
QColor titleBackground(DataGrid *grid, const QString &fieldName)
{
    QHeaderView *titles = grid->horizontalHeader();
    int column = -1;
    // The name must belong to a column of the grid; otherwise column stays -1 and there is no
    // title to sample.
    for (int i = 0; i < grid->gridModel()->columnCount(); ++i) {
        if (grid->gridModel()->fieldNameAt(i) == fieldName)
            column = i;
    }
    const QImage image = titles->viewport()->grab().toImage();
    // The section's position in the viewport already allows for scrolling. A title that starts at
    // 50 and is 100 wide is sampled at x = 50 + 100 / 2 = 100.
    const int x = titles->sectionViewportPosition(column) + titles->sectionSize(column) / 2;
    return image.pixelColor(x, 3);
}

// Sends a real mouse click to the middle of the title, because near a section's border the header
// may take the press as the start of resizing. The column is the model's number, not the place on
// the screen.
void clickTitle(DataGrid *grid, int column)
{
    QHeaderView *titles = grid->horizontalHeader();
    const QPoint at(titles->sectionViewportPosition(column) + titles->sectionSize(column) / 2, titles->height() / 2);
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// Reads the values row by row with valueAt(), without moving the current record, so a check of the
// current card after this call still means something.
QList<int> idsInOrder(const Dataset *dataSet)
{
    QList<int> ids;
    const Field *id = dataSet->fieldByName(QStringLiteral("ID"));
    for (int row = 0; row < dataSet->recordCount(); ++row)
        ids << id->valueAt(row).toInt();
    return ids;
}

// Gives the cell in viewport coordinates, the same ones an image grabbed from the viewport uses. A
// field without a column gives an empty rectangle.
QRect cellRect(DataGrid *grid, int row, const QString &fieldName)
{
    for (int column = 0; column < grid->gridModel()->columnCount(); ++column) {
        if (grid->gridModel()->fieldNameAt(column) == fieldName)
            return grid->visualRect(grid->gridModel()->index(row, column));
    }
    return QRect();
}

// Text pixels of a cell: those that differ from its background colour.
QList<QColor> inkOf(const QImage &image, const QRect &rect, const QColor &background)
{
    QList<QColor> ink;
    // The loops leave out a margin of one pixel, where grid lines may run. The comparison is
    // exact, so a background that is slightly off would turn the whole cell into ink. An empty
    // rectangle gives an empty list, for which any_of is false but all_of is true.
    for (int y = rect.top() + 1; y < rect.bottom(); ++y) {
        for (int x = rect.left() + 1; x < rect.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel != background)
                ink << pixel;
        }
    }
    return ink;
}

// Measures how far red stands above the stronger of the other two channels, so smoothed edges of
// red letters count as well: (255, 128, 128) gives 127 and passes, while any grey gives 0.
bool isRed(const QColor &c) { return c.red() - qMax(c.green(), c.blue()) > 120; }
// Grey text blends with the background at its edges but never gets darker than grey.
bool lighterThanBlack(const QColor &c) { return qMin(c.red(), qMin(c.green(), c.blue())) >= 110; }
// Each channel may differ by up to 16 from the stock grey, which leaves room for the smoothing of
// letters.
bool isGrey(const QColor &c)
{
    const QColor grey = StockColours::clGray;
    return qAbs(c.red() - grey.red()) <= 16 && qAbs(c.green() - grey.green()) <= 16 && qAbs(c.blue() - grey.blue()) <= 16;
}

// The contrast ratio of two colours as the accessibility guidelines count it:
// 21 for black on white, 1 for equal colours.
double contrast(const QColor &a, const QColor &b)
{
    // The channel function turns a stored colour value into linear light, and the weights reflect
    // how strongly the eye responds to red, green and blue. The lighter colour goes on top, so the
    // order of the arguments does not matter. Mid grey (128, 128, 128) has a luminance of about
    // 0.216, which on white gives 1.05 / 0.266, or about 3.9.
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// Every row of a dataset, the named columns joined, in its order.
QStringList rowsOf(const Dataset *dataSet, const QStringList &columns)
{
    // Values are compared as text, so a null and an empty string look the same in the result. Like
    // idsInOrder(), this leaves the current record where it is.
    QStringList rows;
    for (int row = 0; row < dataSet->recordCount(); ++row) {
        QStringList values;
        for (const QString &column : columns)
            values << dataSet->fieldByName(column)->valueAt(row).toString();
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

class tst_MainWindowPanes : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindowFixture> f_;
    TForm1 *form1_ = nullptr;

    // The road of a sale without its dialog: a row appended and posted to qDProdano,
    // the last piece of article 6 (card 5) at its price.
    void sellLastUnitOfArticle6() const
    {
        // No article is named in the new row, so the callers first go to card 5, article 6 with
        // moveTo(5, 6). The quantity of 1 takes the stock of that article from 1 to 0.
        Dataset *sales = f_->query("qDProdano");
        sales->append();
        sales->fieldByName(QStringLiteral("ID"))->setValue(100);
        sales->fieldByName(QStringLiteral("DateZ"))->setValue(QDate(2024, 3, 1));
        sales->fieldByName(QStringLiteral("Kol"))->setValue(1);
        sales->fieldByName(QStringLiteral("Cena"))->setValue(7000);
        sales->post();
    }

private slots:
    void init()
    {
        f_ = std::make_unique<MainWindowFixture>();
        form1_ = f_->form1();
    }

    void cleanup()
    {
        f_.reset();
    }

    void startsSortedByCardNumberOnFirstCardWithItsGoodsAndMovements()
    {
        // Nothing is clicked or moved before these checks: sorting, focus, current records and
        // captions must all come from the start of the window itself.
        DataGrid *grid = form1_->cardPane()->_g;
        QCOMPARE(titleBackground(grid, QStringLiteral("ID")), StockColours::clGray);
        QVERIFY(titleBackground(grid, QStringLiteral("Name")) != StockColours::clGray);
        QCOMPARE(form1_->cardPane()->_sb->text(1), QStringLiteral("Сортировка: № карты"));
        QCOMPARE(QApplication::focusWidget(), grid);

        QCOMPARE(f_->currentId(f_->cards()), 1);
        QCOMPARE(f_->goods()->paramByName(QStringLiteral("Id_Card"))->value().toInt(), 1);
        QCOMPARE(f_->currentId(f_->goods()), 1);
        // One row in each list, belonging to article 1, shows that all three movement lists follow
        // the current article, including the two whose tabs are not in front.
        for (const char *movements : {"qDProdano", "qDVozvrat", "qDUcenka"}) {
            const Dataset *dataSet = f_->query(movements);
            QVERIFY2(dataSet->isActive() && dataSet->recordCount() == 1, movements);
            QCOMPARE(dataSet->fieldByName(QStringLiteral("ID_Tovar"))->asInteger(), 1);
        }
        QCOMPARE(form1_->goodsPane()->gbMain->title(), QStringLiteral("Товар: Карточка №1 СИДОРОВ"));
        QCOMPARE(form1_->salesPane()->gbMain->title(), QStringLiteral("Продано: ЧАСЫ НАСТЕННЫЕ"));
        QCOMPARE(form1_->movementTabs()->currentWidget(), form1_->salesTab());
    }

    void titleClickSortsKeepingCardAndFilter_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QList<int>>("sortedByName");
        // Card 1 is СИДОРОВ, so it comes last by name. The filtered row expects the same order
        // with card 4 taken out, which shows that sorting did not drop the filter.
        QTest::newRow("all cards") << QString() << QList<int>{2, 3, 4, 5, 1};
        QTest::newRow("filtered") << QStringLiteral("Where (ID<>4)") << QList<int>{2, 3, 5, 1};
    }

    void titleClickSortsKeepingCardAndFilter()
    {
        QFETCH(QString, selection);
        QFETCH(QList<int>, sortedByName);
        Dataset *cards = f_->cards();
        if (!selection.isEmpty()) {
            cards->setSql({QStringLiteral("Select *"), QStringLiteral("from qCardGrid"), selection,
                           QStringLiteral("Order By ID")});
            cards->open();
        }
        // Card 3 is the third row by number but the second by name, with or without the filter.
        // Staying on it therefore means that the card was found again after sorting, not that the
        // row number was kept.
        f_->moveTo(3);
        const QStringList before = cards->sql();

        clickTitle(form1_->cardPane()->_g, 2); // "ФИО комитента"

        // The ordering is the last line of the statement, and no other line may change when a
        // title is clicked.
        QStringList expected = before;
        expected.last() = QStringLiteral("Order By Name");
        QCOMPARE(cards->sql(), expected);
        QCOMPARE(idsInOrder(cards), sortedByName);
        QCOMPARE(f_->currentId(cards), 3);
        QCOMPARE(f_->goods()->paramByName(QStringLiteral("Id_Card"))->value().toInt(), 3);
        // The chosen order is also kept in a variable outside the form, which must follow the
        // click along with the statement, the grey title and the status bar.
        QCOMPARE(CardSortField, QStringLiteral("Name"));
        QCOMPARE(titleBackground(form1_->cardPane()->_g, QStringLiteral("Name")), StockColours::clGray);
        QVERIFY(titleBackground(form1_->cardPane()->_g, QStringLiteral("ID")) != StockColours::clGray);
        QCOMPARE(form1_->cardPane()->_sb->text(1), QStringLiteral("Сортировка: ФИО комитента"));
    }

    // A title's name that is no field of the list (from an edited layout file) orders nothing.
    void titleOfNoFieldLeavesTheStatement_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("ordering words") << QStringLiteral("ID desc");
        QTest::newRow("a query") << QStringLiteral("(SELECT group_concat(Name) FROM Fiz)");
        QTest::newRow("unknown field") << QStringLiteral("Pasp_N");
    }

    void titleOfNoFieldLeavesTheStatement()
    {
        QFETCH(QString, name);
        const QStringList sql = f_->cards()->sql();
        // The handler is called directly, since the grid has no title with such a name to click
        // on. The name would end up in the statement's ordering, so one that is not a field must
        // leave both the statement and the status bar text unchanged.
        form1_->FrameM1_gTitleButtonClick(name);
        QCOMPARE(f_->cards()->sql(), sql);
        QCOMPARE(form1_->cardPane()->_sb->text(1), QStringLiteral("Сортировка: № карты"));
    }

    void stockColours_data()
    {
        // An invalid QColor() stands for a row without a stock colour of its own. Card 3 has
        // article 4 at -1 and also goods in stock, and must be red: an oversold article outweighs
        // the stock that is left.
        QTest::addColumn<int>("card");
        QTest::addColumn<int>("article"); // 0: the card's row itself
        QTest::addColumn<QColor>("colour");
        QTest::newRow("card in stock") << 1 << 0 << QColor();
        QTest::newRow("card all sold") << 2 << 0 << StockColours::clGray;
        QTest::newRow("card oversold with stock left") << 3 << 0 << StockColours::clRed;
        QTest::newRow("card without goods") << 4 << 0 << StockColours::clGray;
        QTest::newRow("article in stock") << 1 << 1 << QColor();
        QTest::newRow("article at 0") << 1 << 2 << StockColours::clGray;
        QTest::newRow("article at -1") << 3 << 4 << StockColours::clRed;
    }

    void stockColours()
    {
        QFETCH(int, card);
        QFETCH(int, article);
        QFETCH(QColor, colour);
        f_->moveTo(card, article);
        // Both functions take a row number of their own dataset, so the row is read after moveTo()
        // has made the wanted card or article current.
        const QColor shown = article == 0 ? form1_->cardRowColor(f_->cards()->currentRow())
                                          : form1_->goodsRowColor(f_->goods()->currentRow());
        QCOMPARE(shown, colour);
    }

    // The current row's text, black or in its stock colour, stays readable on the
    // selection whether or not the list has the focus: at least the contrast the
    // guidelines ask of large text, as grey on white has.
    void selectedRowsStayReadable_data()
    {
        QTest::addColumn<QColor>("text");
        QTest::newRow("plain row") << QColor(Qt::black);
        QTest::newRow("sold-out row") << StockColours::clGray;
        QTest::newRow("oversold row") << StockColours::clRed;
    }

    void selectedRowsStayReadable()
    {
        QFETCH(QColor, text);
        for (TFrameM *pane : {form1_->cardPane(), form1_->goodsPane()}) {
            const QPalette colours = pane->_g->palette();
            // The inactive group is what Qt paints with when the window does not have the focus,
            // so both groups need a highlight light enough for black, grey and red text. Only the
            // palette is read here; nothing is painted.
            for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
                QCOMPARE(colours.color(group, QPalette::HighlightedText), QColor(Qt::black));
                const double ratio = contrast(text, colours.color(group, QPalette::Highlight));
                QVERIFY2(ratio >= 3.0, qPrintable(QStringLiteral("contrast %1").arg(ratio)));
            }
        }
    }

    // The oversold article is current: its row keeps the selection's background, its
    // text turns red, and its money shows without the currency sign.
    void colouredRowsKeepSelectionAndShowMoneyWithoutSign()
    {
        form1_->resize(1600, 1000); // every column of the goods in sight
        f_->moveTo(3, 4);
        DataGrid *grid = form1_->goodsPane()->_g;
        QStringList moneyTexts;
        // The grid's own handler is put aside and called first from the new one, because editText
        // and handled are read after it has done its work.
        const auto paint = grid->OnDrawDataCell;
        grid->OnDrawDataCell = [&](DataCellPaint &cell) {
            paint(cell);
            if (cell.fieldName == QStringLiteral("Cena1") && cell.handled)
                moneyTexts << cell.editText;
        };
        const QImage image = grid->viewport()->grab().toImage();
        // The original handler goes back at once: the temporary one refers to local variables that
        // are gone when the function returns.
        grid->OnDrawDataCell = paint;

        const int selected = f_->goods()->currentRow();
        const QRect opis = cellRect(grid, selected, QStringLiteral("Opis"));
        const QColor highlight = grid->palette().color(QPalette::Active, QPalette::Highlight);
        // The pixel is taken from the bottom left corner of the cell, away from the letters, so it
        // shows the background alone.
        QCOMPARE(image.pixelColor(opis.left() + 1, opis.bottom() - 1), highlight);
        const QList<QColor> ink = inkOf(image, opis, highlight);
        QVERIFY(std::any_of(ink.begin(), ink.end(), isRed));

        // value(0) gives an empty string if no money cell was painted, so that case fails the
        // comparison instead of reading past the end. The field's own display text keeps the
        // currency sign; just the painted text goes without it.
        QCOMPARE(moneyTexts.value(0), QStringLiteral("250,50"));
        QVERIFY(f_->goods()->fieldByName(QStringLiteral("Cena1"))->displayText().contains(QStringLiteral("₽")));
    }

    // What the user sees of a list's state: the painted background of a row that is not
    // current and of the empty area below the rows, in every pane of the window.
    void paneColours_data()
    {
        QTest::addColumn<QString>("pane");
        QTest::addColumn<QString>("state");
        for (const char *pane : {"FrameM1", "FrameM3", "FrameM4", "FrameM5", "FrameM6"}) {
            for (const char *state : {"focused", "transfer", "locked"}) {
                // The locked state is tried on the card and goods panes alone. That makes three
                // rows for each of these two and two rows for each of the three movement panes, 12
                // in all.
                const bool lockable = QByteArray(pane) == "FrameM1" || QByteArray(pane) == "FrameM3";
                if (QByteArray(state) != "locked" || lockable)
                    QTest::addRow("%s %s", pane, state) << QString::fromLatin1(pane) << QString::fromLatin1(state);
            }
        }
    }

    void paneColours()
    {
        QFETCH(QString, pane);
        QFETCH(QString, state);
        f_->moveTo(1, 1);
        auto *frame = form1_->findChild<TFrameM *>(pane);
        QVERIFY(frame);
        // A movement pane is painted and can take the focus only while its tab is in front. The
        // card and goods panes have parents that are not tabs, so indexOf() gives -1 and the tabs
        // are left alone.
        if (auto *tab = qobject_cast<QWidget *>(frame->parent()); tab && form1_->movementTabs()->indexOf(tab) >= 0)
            form1_->movementTabs()->setCurrentWidget(tab);
        DataGrid *grid = frame->_g;
        // The focus is set before the state is chosen, because the first expected colour, that of
        // tooltips, belongs to a focused list. Transfer and lock must then override it.
        grid->setFocus(Qt::OtherFocusReason);
        QColor expected = QApplication::palette().color(QPalette::Active, QPalette::ToolTipBase);
        if (state == QLatin1String("transfer")) {
            frame->StartTransfer(QStringLiteral("1"), QString());
            expected = QColor(255, 0, 0);
        } else if (state == QLatin1String("locked")) {
            frame->_nbLockClick();
            QVERIFY(!grid->isEnabled());
            expected = QApplication::palette().color(QPalette::Active, QPalette::Button);
        }

        const QImage image = grid->viewport()->grab().toImage();
        const int rows = grid->gridModel()->rowCount();
        // The point lies 4 pixels under the last row: a row at 40 that is 20 high gives 64. The
        // list needs at least one row, and the next check makes sure the point is still inside the
        // image.
        const int below = grid->rowViewportPosition(rows - 1) + grid->rowHeight(rows - 1) + 4;
        QVERIFY(below < image.height());
        QCOMPARE(image.pixelColor(image.width() / 2, below), expected);
        const int current = grid->dataSet()->currentRow();
        // The current row has the selection's colour, so another row is sampled: row 1 if row 0 is
        // current, otherwise row 0. A list with a single row has no such row and skips this step.
        if (rows > 1) {
            const QRect other = grid->visualRect(grid->gridModel()->index(current == 0 ? 1 : 0, 1));
            QCOMPARE(image.pixelColor(other.left() + 1, other.top() + 1), expected);
        }
        frame->CancelTransfer();
        // The lock button is a toggle, so a second call unlocks the grid, and calling it on an
        // unlocked one would lock it. Hence the look at isEnabled() first.
        if (!grid->isEnabled())
            frame->_nbLockClick();
    }

    // The splitters are grey bars between the panes.
    void splitterHandlesAreGrey()
    {
        for (QSplitter *splitter : {form1_->cardSplitter(), form1_->movementSplitter()}) {
            // Handle 1 is the bar between the first two panes; QSplitter keeps handle 0 hidden at
            // the outer edge.
            QSplitterHandle *handle = splitter->handle(1);
            const QImage image = handle->grab().toImage();
            QCOMPARE(image.pixelColor(image.width() / 2, 1), QColor(0xa0, 0xa0, 0xa0));
        }
    }

    void greyRowIsWrittenInGrey()
    {
        // Card 1 is made current so that card 2, the grey one, is painted without the selection's
        // background.
        f_->moveTo(1);
        DataGrid *grid = form1_->cardPane()->_g;
        const QImage image = grid->viewport()->grab().toImage();
        const QRect name = cellRect(grid, 1, QStringLiteral("Name")); // card 2, all sold
        const QList<QColor> ink = inkOf(image, name, image.pixelColor(name.left() + 1, name.top() + 1));
        // Both checks are needed: the first finds no pixel darker than grey but also holds for a
        // cell without text, and the second makes sure that grey letters are really there.
        QVERIFY(std::all_of(ink.begin(), ink.end(), lighterThanBlack));
        QVERIFY(std::any_of(ink.begin(), ink.end(), isGrey));
    }

    void paneCaptionsFollowCardAndArticle_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<int>("card");
        QTest::addColumn<QString>("goodsCaption");
        QTest::newRow("card without goods") << QString() << 4 << QStringLiteral("Товар: Карточка №4 ВОЛКОВ");
        // No card has a negative number, so this selection gives an empty card list. Card 0 in the
        // row then means that there is nothing to move to.
        QTest::newRow("empty list") << QStringLiteral("Where (ID<0)") << 0 << QStringLiteral("Товар: Карточка № ");
    }

    void paneCaptionsFollowCardAndArticle()
    {
        QFETCH(QString, selection);
        QFETCH(int, card);
        QFETCH(QString, goodsCaption);
        Dataset *cards = f_->cards();
        if (!selection.isEmpty()) {
            cards->setSql({QStringLiteral("Select *"), QStringLiteral("from qCardGrid"), selection,
                           QStringLiteral("Order By ID")});
            cards->open();
        }
        if (card != 0)
            f_->moveTo(card);

        // The goods list must be open and empty rather than closed. The movement captions then
        // keep their heading, followed by blanks where the article's name would be.
        QVERIFY(f_->goods()->isActive() && f_->goods()->isEmpty());
        QCOMPARE(form1_->goodsPane()->gbMain->title(), goodsCaption);
        QCOMPARE(form1_->salesPane()->gbMain->title(), QStringLiteral("Продано:  "));
        QCOMPARE(form1_->returnsPane()->gbMain->title(), QStringLiteral("Возврат:  "));
        QCOMPARE(form1_->markdownsPane()->gbMain->title(), QStringLiteral("Уценка:  "));
    }

    // Key and modifiers travel as plain integers and are cast back at the key press. Rows without
    // a tab name expect the tab in front to stay the same.
    void paneKeysWorkFromAnyPane_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("pane");
        QTest::addColumn<QString>("tab"); // empty: the tab stays
        QTest::newRow("F1") << int(Qt::Key_F1) << int(Qt::NoModifier) << "FrameM1" << QString();
        QTest::newRow("F2") << int(Qt::Key_F2) << int(Qt::NoModifier) << "FrameM3" << QString();
        QTest::newRow("Ctrl+F1") << int(Qt::Key_F1) << int(Qt::ControlModifier) << "FrameM4" << "tsProdano";
        QTest::newRow("Ctrl+F2") << int(Qt::Key_F2) << int(Qt::ControlModifier) << "FrameM5" << "tsVozvrat";
        QTest::newRow("Ctrl+F3") << int(Qt::Key_F3) << int(Qt::ControlModifier) << "FrameM6" << "tsUcenka";
    }

    void paneKeysWorkFromAnyPane()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, pane);
        QFETCH(QString, tab);
        const QList<TFrameM *> panes{form1_->cardPane(), form1_->goodsPane(), form1_->salesPane(), form1_->returnsPane(),
                                     form1_->markdownsPane()};
        DataGrid *target = form1_->findChild<TFrameM *>(pane)->_g;
        QWidget *targetTab = tab.isEmpty() ? nullptr : form1_->findChild<QWidget *>(tab);
        // Chooses a tab other than the one the key should open: sales when the target is the
        // markdowns tab, markdowns in the other cases. Without this the target could be in front
        // already, and the key would prove nothing.
        QWidget *hidingTab = targetTab == form1_->markdownsTab() ? form1_->salesTab() : form1_->markdownsTab();
        for (TFrameM *from : panes) {
            // The tab the key wants starts behind another one, unless the key comes from it.
            const bool fromMovements = form1_->movementTabs()->indexOf(from->parentWidget()) >= 0;
            // A movement pane needs its own tab in front, as a hidden grid cannot take the focus.
            // Starting from the cards or the goods, the hiding tab is put in front instead.
            form1_->movementTabs()->setCurrentWidget(fromMovements ? from->parentWidget() : hidingTab);
            from->_g->setFocus();
            // Remembered before the key press, this is the expected tab for F1 and F2, which move
            // the focus and leave the tabs as they are.
            QWidget *before = form1_->movementTabs()->currentWidget();

            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));

            QVERIFY2(QApplication::focusWidget() == target, qPrintable(from->objectName()));
            QCOMPARE(form1_->movementTabs()->currentWidget(), targetTab ? targetTab : before);
        }
    }

    void goodsDeleteAnsweredNoFollowsRefreshCard_data()
    {
        QTest::addColumn<bool>("refreshCard");
        QTest::newRow("RefreshCard on: cards re-read") << true;
        QTest::newRow("RefreshCard off: cards kept") << false;
    }

    void goodsDeleteAnsweredNoFollowsRefreshCard()
    {
        QFETCH(bool, refreshCard);
        f_->create<TFormM>("fTovar");
        f_->setRefreshCard(refreshCard);
        f_->moveTo(3, 5);
        // Changed behind the program's back: seen only when the card is read again.
        f_->exec(QStringLiteral("UPDATE Fiz SET Name = 'БОРИСОВА-СМИТ' WHERE id = 3"));
        form1_->aTovarExecute();

        // The answer is prepared before the key press, because the question box holds up
        // keyClick() until it is closed.
        Modals::answerBox(QMessageBox::No);
        QTest::keyClick(form1_->goodsPane()->_g, Qt::Key_Delete, Qt::ControlModifier);

        QCOMPARE(Modals::boxes().size(), 1);
        const Modals::Box box = Modals::lastBox();
        QVERIFY(box.text.startsWith(QStringLiteral("Вы действительно хотите удалить запись?")));
        QCOMPARE(f_->currentId(f_->cards()), 3);
        QCOMPARE(f_->currentId(f_->goods()), 5);
        // The comparison itself gives true or false and must equal the setting: with RefreshCard
        // on the new name is visible, with it off the old one remains. Either way the refused
        // deletion leaves card 3 and article 5 current.
        QCOMPARE(f_->cards()->fieldByName(QStringLiteral("Name"))->asString() == QStringLiteral("БОРИСОВА-СМИТ"),
                 refreshCard);
    }

    void newSaleOfLastUnitFollowsRefreshCard_data()
    {
        QTest::addColumn<bool>("refreshCard");
        QTest::addColumn<QColor>("cardColour");
        QTest::newRow("RefreshCard on: card turns grey") << true << StockColours::clGray;
        // The invalid colour is the one the card had while its last piece was in stock. With the
        // setting off the card's row is not read again, so it keeps that colour although the
        // article has been sold.
        QTest::newRow("RefreshCard off: card keeps its colour") << false << QColor();
    }

    void newSaleOfLastUnitFollowsRefreshCard()
    {
        QFETCH(bool, refreshCard);
        QFETCH(QColor, cardColour);
        f_->setRefreshCard(refreshCard);
        f_->moveTo(5, 6);
        sellLastUnitOfArticle6();

        QCOMPARE(f_->currentId(f_->cards()), 5);
        QCOMPARE(f_->currentId(f_->goods()), 6);
        // The goods list is expected to show the sale under both settings: stock 0 and a grey row.
        // Only the card's colour depends on RefreshCard.
        QCOMPARE(f_->goods()->fieldByName(QStringLiteral("KolTek"))->asInteger(), 0);
        QCOMPARE(form1_->goodsRowColor(f_->goods()->currentRow()), StockColours::clGray);
        QCOMPARE(form1_->cardRowColor(f_->cards()->currentRow()), cardColour);
    }

    void saleShowsWhatAFullReadingShows_data()
    {
        QTest::addColumn<QString>("sortedBy");
        QTest::addColumn<QString>("selection");
        QTest::newRow("sorted by number") << QStringLiteral("ID") << QString();
        QTest::newRow("sorted by consignor") << QStringLiteral("Name") << QString();
        // The sale changes the card's stock figures, and this ordering and the next selection
        // depend on them. Updating the row where it stands is not enough here: the card has to
        // change its place or leave the list.
        QTest::newRow("sorted by the smallest stock: the card moves") << QStringLiteral("Min") << QString();
        QTest::newRow("filtered on stock: the card leaves") << QStringLiteral("ID") << QStringLiteral("Max > 0");
        QTest::newRow("filtered on something else") << QStringLiteral("Name") << QStringLiteral("ID <> 4");
    }

    // After a sale of the last unit, the card list (read in place or whole) holds exactly
    // the rows, values and order a fresh reading of its statement gives.
    void saleShowsWhatAFullReadingShows()
    {
        QFETCH(QString, sortedBy);
        QFETCH(QString, selection);
        f_->setRefreshCard(true);
        // Builds on the statement already in use and replaces its selection and ordering, so the
        // columns and the source stay those of the program. An empty selection stands for the list
        // without a filter.
        CardListStatement statement(f_->cards()->sql());
        statement.setSelection(selection);
        statement.setOrdering(sortedBy);
        f_->cards()->close();
        f_->cards()->setSql(statement.lines());
        f_->cards()->open();
        f_->moveTo(5, 6);

        sellLastUnitOfArticle6();

        // A second dataset on the same connection reads the same statement from scratch after the
        // sale and serves as the expected result. The current card is not checked, since in one of
        // the rows it leaves the list.
        Dataset fresh(f_->cards()->connection());
        fresh.setSql(f_->cards()->sql());
        fresh.open();
        const QStringList columns{"ID", "IsDateV", "Name", "DateZ", "DateV", "ID_Fiz", "Max", "Min"};
        // The names are those of the card list's fields. Whole rows are compared in order, so a
        // stale value, a missing card and a card in the wrong place each make the lists differ.
        QCOMPARE(rowsOf(f_->cards(), columns), rowsOf(&fresh, columns));
    }
};

VELMAR_TEST_MAIN(tst_MainWindowPanes)
#include "tst_MainWindowPanes.moc"
