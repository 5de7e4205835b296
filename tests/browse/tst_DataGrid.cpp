/*
 * Checks that a grid, its model and a navigator bar stay in step with a dataset, and that column
 * layouts survive being written to a file and read back. The database tests build a fixture, put a
 * Dataset on its connection and reach it through a DataSource, which the model, the grid or the
 * bar listens to. Expected values often come from the _data slots, one run per row. Hooks and
 * counters are attached at a chosen moment, before or after the dataset opens, because that
 * decides which events a test sees.
 */
#include "BrowseFixture.h"
#include "VelmarTestMain.h"
#include "DBNavigator.h"
#include "DataGrid.h"
#include "DataGridModel.h"
#include "DataSource.h"
#include "Dataset.h"
#include "GridLayoutFile.h"
#include "SqlError.h"
#include "TDMSprav.h"
#include "TFrameM.h"
#include "Keyboard.h"
#include "Modals.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QMessageBox>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QVBoxLayout>

using Qt::StringLiterals::operator""_s;

// A grid on its own window over a dataset of the fixture's database.
struct GridOnWindow
{
    explicit GridOnWindow(Dataset *dataSet)
    {
        // At this height 300 rows cannot be shown at once, so the tests of far rows depend on the
        // grid scrolling.
        window.resize(500, 300);
        auto *layout = new QVBoxLayout(&window);
        grid = new DataGrid(&window);
        layout->addWidget(grid);
        source.setDataSet(dataSet);
        grid->setDataSource(&source);
    }

    QWidget window;
    DataSource source;
    // Owned by window as its child, so nothing deletes it here.
    DataGrid *grid;
};

// QTest runs each private slot as a test, except that a slot ending in _data fills the rows for
// the test of the same name. Q_OBJECT in a .cpp file is why the .moc file is included at the end.
class TestDataGrid : public QObject
{
    Q_OBJECT

private slots:
    void modelFollowsEveryChangeOfTheDataset();
    void cellsInRussianFormats_data();
    void cellsInRussianFormats();
    void gridAndDatasetMoveTogether_data();
    void gridAndDatasetMoveTogether();
    void footerUpdateOnlyWhenDataChanged_data();
    void footerUpdateOnlyWhenDataChanged();
    void titlesRunToSeveralLines();
    void widthsInCharactersSurviveTheRoundTrip();
    void columnOfNCharactersHoldsNCharactersOfMoney_data();
    void columnOfNCharactersHoldsNCharactersOfMoney();
    void columnIsAsWideAsItsTitleLines();
    void keysReachTheHostFirst_data();
    void keysReachTheHostFirst();
    void paintHooksDecideTheCells();
    void frozenFirstColumnStaysInPlace();
    void navigatorButtonsFollowPosition_data();
    void navigatorButtonsFollowPosition();
    void layoutValuesParse_data();
    void layoutValuesParse();
    void layoutSaveReplacesOnlyItsSection();
    void layoutKeepsOnlyFieldsOfTheList_data();
    void layoutKeepsOnlyFieldsOfTheList();

private:
    static Dataset *cities(BrowseFixture &fx);
    static Dataset *numbered(BrowseFixture &fx, int rows);
};

// Gives МОСКВА, ТВЕРЬ and КЛИН in that order, with the columns id and Name. The dataset is
// returned unopened, so that a test can attach its hooks or grid before open().
Dataset *TestDataGrid::cities(BrowseFixture &fx)
{
    fx.addCities();
    auto *dataSet = new Dataset(fx.dm()->ADOConnection1, fx.dm());
    dataSet->setSql({"Select *", "From Gorod", "Order By id"});
    return dataSet;
}

// Makes its rows in the query itself, with no table behind them. The recursion starts at 1 and
// adds rows while x < rows, so Id runs from 1 to rows and the zero-based row is Id - 1. Row 2, for
// example, has Id 3, the name Строка 3 and Kol 30.
Dataset *TestDataGrid::numbered(BrowseFixture &fx, int rows)
{
    auto *dataSet = new Dataset(fx.dm()->ADOConnection1, fx.dm());
    dataSet->setSql({QStringLiteral("With Recursive n(x) As (Select 1 Union All Select x + 1 From n Where x < %1)")
                         .arg(rows),
                     "Select x As Id, 'Строка ' || x As Name, x * 10 As Kol, 'Описание ' || x As Opis, x As A, x As B "
                     "From n"});
    return dataSet;
}

// Walks one dataset through insert, edit, cancel, delete, filter and close, comparing the model
// after the steps. The order matters: the row ОРЁЛ posted early on is the one edited, returned to
// and finally deleted.
void TestDataGrid::modelFollowsEveryChangeOfTheDataset()
{
    BrowseFixture fx;
    Dataset *ds = cities(fx);
    DataSource source;
    source.setDataSet(ds);
    DataGridModel model;
    model.setDataSource(&source);
    // Attached before the dataset opens, so it checks the model's consistency through every later
    // change and reports a breach as a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const auto name = [&](int row) { return model.index(row, 1).data().toString(); };
    const auto indicator = [&](int row) { return model.headerData(row, Qt::Vertical, DataGridModel::IndicatorRole).toInt(); };

    ds->open();
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(indicator(0), int(DataGridModel::CurrentIndicator));

    // The new row counts in the model before it is posted, so there are four rows here and still
    // four after post(); only the indicator changes.
    ds->append();
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(indicator(3), int(DataGridModel::InsertIndicator));
    ds->fieldByName("id")->setValue(4);
    ds->fieldByName("Name")->setValue("ОРЁЛ");
    QCOMPARE(name(3), u"ОРЁЛ"_s);
    ds->post();
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(indicator(3), int(DataGridModel::CurrentIndicator));

    ds->edit();
    QCOMPARE(indicator(3), int(DataGridModel::EditIndicator));
    ds->fieldByName("Name")->setValue("ОРЕЛ");
    // The model shows the edited value at once, before any post. ОРЕЛ and ОРЁЛ differ by one
    // letter, which is enough to prove that cancel() brings the posted value back.
    QCOMPARE(name(3), u"ОРЕЛ"_s);
    ds->cancel();
    QCOMPARE(name(3), u"ОРЁЛ"_s);

    // Dropping an unposted row must also bring the current row back to 3, where it stood before
    // append().
    ds->append();
    ds->cancel();
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.currentRow(), 3);

    ds->first();
    QVERIFY_THROWS_EXCEPTION(SqlError, ds->deleteRecord()); // МОСКВА has a person
    // A refused delete must leave the row in the model.
    QCOMPARE(model.rowCount(), 4);
    // Moves off МОСКВА, which cannot be deleted, to ОРЁЛ, leaving КЛИН as the last row.
    ds->last();
    ds->deleteRecord();
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(name(2), u"КЛИН"_s);

    ds->setFilter("Name='ТВЕРЬ'");
    ds->setFiltered(true);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(name(0), u"ТВЕРЬ"_s);

    ds->close();
    QCOMPARE(model.rowCount(), 0);
}

void TestDataGrid::cellsInRussianFormats_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("rightAligned");
    QTest::addColumn<QVariant>("check");
    QTest::addColumn<QString>("editText");
    // An invalid value means that the cell has no check state at all, which is not the same as
    // Unchecked, whose value is 0.
    const QVariant none;
    // The thousands and the rouble sign are set off by no-break spaces, so a plain space in the
    // expected text would not match. The text for editing drops both the grouping and the sign.
    QTest::newRow("money") << "Cena" << u"1\u00a0234,50\u00a0₽"_s << true << none << "1234,50";
    QTest::newRow("date") << "DateZ" << "05.03.2024" << false << none << "05.03.2024";
    QTest::newRow("date and time") << "DateV" << "05.03.2024 18:00:00" << false << none << "05.03.2024 18:00:00";
    QTest::newRow("whole number") << "Kol" << "7" << true << none << "7";
    QTest::newRow("text") << "Name" << "ТЕКСТ" << false << none << "ТЕКСТ";
    // A Null has no text, but its cell is still aligned as money, by the type of the field.
    QTest::newRow("empty money") << "Empty" << "" << true << none << "";
    // A check box cell shows no text beside the box, while its text for editing is still 1 or 0.
    QTest::newRow("ticked") << "IsDateV" << "" << false << QVariant(int(Qt::Checked)) << "1";
    QTest::newRow("clear") << "Closed" << "" << false << QVariant(int(Qt::Unchecked)) << "0";
}

void TestDataGrid::cellsInRussianFormats()
{
    QFETCH(QString, field);
    QFETCH(QString, shown);
    QFETCH(bool, rightAligned);
    QFETCH(QVariant, check);
    QFETCH(QString, editText);
    BrowseFixture fx;
    Dataset ds(fx.dm()->ADOConnection1);
    // Dates are stored as day numbers with the time as a fraction: 45356 is 05.03.2024, and .75 of
    // a day is 18:00. Both are declared below as Date, yet the time appears only for the second.
    ds.setSql({"Select 1234.5 As Cena, 45356.0 As DateZ, 45356.75 As DateV, 7 As Kol, 'ТЕКСТ' As Name,",
               "1 As IsDateV, 0 As Closed, Null As Empty"});
    ds.addField("Cena", FieldType::Currency);
    ds.addField("DateZ", FieldType::Date);
    ds.addField("DateV", FieldType::Date);
    ds.addField("Kol", FieldType::Integer);
    ds.addField("Name", FieldType::String);
    ds.addField("IsDateV", FieldType::SmallInt);
    ds.addField("Closed", FieldType::SmallInt);
    // The Null carries no type of its own, so the currency alignment can come only from this
    // declaration.
    ds.addField("Empty", FieldType::Currency);
    DataSource source;
    source.setDataSet(&ds);
    DataGridModel model;
    model.setDataSource(&source);
    // The first name is in lower case although the field is IsDateV, so the match has to ignore
    // case.
    model.setCheckBoxFields({"isdatev", "Closed"});
    ds.open();

    // The search ends because every field name in the data rows is among the eight selected above.
    int column = 0;
    while (model.fieldNameAt(column) != field)
        ++column;
    const QModelIndex cell = model.index(0, column);
    QCOMPARE(cell.data().toString(), shown);
    // Only the right-align bit is looked at, so a vertical alignment combined with it does not
    // matter.
    QCOMPARE(bool(cell.data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight), rightAligned);
    // Validity is tested first because toInt() on an absent check state would give 0 and pass for
    // Unchecked.
    QCOMPARE(cell.data(Qt::CheckStateRole).isValid() ? QVariant(cell.data(Qt::CheckStateRole).toInt()) : QVariant(),
             check);
    QCOMPARE(cell.data(DataGridModel::EditTextRole).toString(), editText);
}

enum MoveAction { LocateFar, ClickRow, DownKey, CtrlDown, CtrlUpFromLast, EndKey, HomeFromLast };

void TestDataGrid::gridAndDatasetMoveTogether_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("row");
    // Expected rows count from 0: the action looks for Id 250, which is row 249, and the last of
    // the 300 rows is 299.
    QTest::newRow("the dataset finds a far row") << int(LocateFar) << 249;
    QTest::newRow("a click on a row") << int(ClickRow) << 3;
    QTest::newRow("Down") << int(DownKey) << 1;
    QTest::newRow("Ctrl+Down: the last row") << int(CtrlDown) << 299;
    QTest::newRow("Ctrl+Up: the first row") << int(CtrlUpFromLast) << 0;
    QTest::newRow("End: the last row") << int(EndKey) << 299;
    QTest::newRow("Home: the first row") << int(HomeFromLast) << 0;
}

// Moves either the dataset or the grid and then requires both to stand on the same row, whichever
// side began.
void TestDataGrid::gridAndDatasetMoveTogether()
{
    QFETCH(int, action);
    QFETCH(int, row);
    BrowseFixture fx;
    Dataset *ds = numbered(fx, 300);
    GridOnWindow on(ds);
    on.window.show();
    ds->open();
    int rowChanges = 0;
    // Attached after open(), so the opening itself is not counted.
    on.grid->OnRowChanged = [&] { ++rowChanges; };

    switch (MoveAction(action)) {
    case LocateFar:
        QVERIFY(ds->locate("Id", 250));
        break;
    case ClickRow:
        // The click goes to the viewport because an item view takes its mouse events there, and
        // visualRect() is in the viewport's coordinates.
        QTest::mouseClick(on.grid->viewport(), Qt::LeftButton, {},
                          on.grid->visualRect(on.grid->model()->index(3, 1)).center());
        break;
    case DownKey:
        QTest::keyClick(on.grid, Qt::Key_Down);
        break;
    case CtrlDown:
        QTest::keyClick(on.grid, Qt::Key_Down, Qt::ControlModifier);
        break;
    case CtrlUpFromLast:
        // Starts from the far end, since the dataset opens on row 0 and the key would have nowhere
        // to go.
        ds->last();
        QTest::keyClick(on.grid, Qt::Key_Up, Qt::ControlModifier);
        break;
    case EndKey:
        QTest::keyClick(on.grid, Qt::Key_End);
        break;
    case HomeFromLast:
        ds->last();
        QTest::keyClick(on.grid, Qt::Key_Home);
        break;
    }

    QCOMPARE(ds->currentRow(), row);
    QCOMPARE(on.grid->currentIndex().row(), row);
    // One selected row means that the selection moved with the current row instead of growing.
    QCOMPARE(on.grid->selectionModel()->selectedRows().size(), 1);
    // It is enough for part of the current cell to be inside the viewport.
    QVERIFY(on.grid->viewport()->rect().intersects(on.grid->visualRect(on.grid->currentIndex())));
    QVERIFY(rowChanges >= 1);
}

enum FooterAction { Open, Move, Refilter, PostEdit, CancelInsert, Delete, Close };

void TestDataGrid::footerUpdateOnlyWhenDataChanged_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("updates");
    QTest::newRow("open") << int(Open) << 1;
    QTest::newRow("move") << int(Move) << 0;
    QTest::newRow("new filter") << int(Refilter) << 1;
    QTest::newRow("edit posted") << int(PostEdit) << 1;
    QTest::newRow("insert cancelled") << int(CancelInsert) << 1;
    QTest::newRow("delete") << int(Delete) << 1;
    QTest::newRow("close") << int(Close) << 0;
}

// Counts footer updates over a whole action, not per call: setting a filter and switching it on
// make one update together, and so do edit, change and post.
void TestDataGrid::footerUpdateOnlyWhenDataChanged()
{
    QFETCH(int, action);
    QFETCH(int, updates);
    BrowseFixture fx;
    Dataset *ds = cities(fx);
    GridOnWindow on(ds);
    // For Open the dataset stays closed until the counter is attached. For the other actions it
    // opens first, so that the opening's own update stays out of the count.
    if (action != Open)
        ds->open();
    int seen = 0;
    on.grid->OnUpdateFooter = [&] { ++seen; };

    switch (FooterAction(action)) {
    case Open:
        ds->open();
        break;
    case Move:
        ds->next();
        break;
    case Refilter:
        ds->setFilter("Name='КЛИН'");
        ds->setFiltered(true);
        break;
    case PostEdit:
        ds->edit();
        ds->fieldByName("Name")->setValue("МОСКВА-2");
        ds->post();
        break;
    case CancelInsert:
        ds->append();
        ds->cancel();
        break;
    case Delete:
        // The first row, МОСКВА, has a person and would refuse the delete.
        ds->last();
        ds->deleteRecord();
        break;
    case Close:
        ds->close();
        break;
    }

    QCOMPARE(seen, updates);
}

void TestDataGrid::titlesRunToSeveralLines()
{
    BrowseFixture fx;
    GridOnWindow on(cities(fx));
    // The grid takes its order from this list and not from the query, so section 0 is Name
    // although id is selected first.
    on.grid->setColumns({{"Name", 10, "Кол-во~тек.", false}, {"id", 5, "", false}});
    // Measured before the second line is allowed, as the base for the height check below.
    const int oneLine = on.grid->horizontalHeader()->sizeHint().height();

    on.grid->setTitleLines(2);
    on.grid->setTitleAlignment(Qt::AlignCenter);

    // The tilde in a column's title is its line break.
    QCOMPARE(on.grid->model()->headerData(0, Qt::Horizontal).toString(), u"Кол-во\nтек."_s);
    QCOMPARE(on.grid->model()->headerData(1, Qt::Horizontal).toString(), u"id"_s); // the field's label
    QVERIFY(on.grid->horizontalHeader()->sizeHint().height() >= oneLine + on.grid->fontMetrics().lineSpacing());
    QCOMPARE(on.grid->horizontalHeader()->defaultAlignment(), Qt::AlignCenter);
}

// Widths are given in characters but applied in pixels. If a conversion there and back lost even
// one character, a column would change size on each trip, so all widths from 1 to 80 are tried.
void TestDataGrid::widthsInCharactersSurviveTheRoundTrip()
{
    BrowseFixture fx;
    GridOnWindow on(cities(fx));
    on.grid->setColumns({{"Name", 50, "Город", false}, {"id", 2, "", false}});
    QCOMPARE(on.grid->columnWidth(0), on.grid->pixelsForChars(50));
    QCOMPARE(on.grid->columnWidth(1), on.grid->pixelsForChars(2));
    for (int chars = 1; chars <= 80; ++chars)
        QCOMPARE(on.grid->charsForPixels(on.grid->pixelsForChars(chars)), chars);
    QVERIFY(on.grid->pixelsForChars(10) > on.grid->pixelsForChars(5));
}

void TestDataGrid::columnOfNCharactersHoldsNCharactersOfMoney_data()
{
    QTest::addColumn<double>("amount");
    QTest::newRow("3 500,50 ₽") << 3500.5;
    QTest::newRow("-3 500,50 ₽") << -3500.5;
    QTest::newRow("0,05 ₽") << 0.05;
    QTest::newRow("1 234 567,89 ₽") << 1234567.89;
}

// Money as the grid shows it, with its spaces, comma, sign and rouble sign: a column as
// many characters wide as the text has fits it whole, nothing cut.
void TestDataGrid::columnOfNCharactersHoldsNCharactersOfMoney()
{
    QFETCH(double, amount);
    BrowseFixture fx;
    Dataset ds(fx.dm()->ADOConnection1);
    // arg() without an L in the placeholder ignores the default locale, so 3500.5 enters the SQL
    // as 3500.50, with a point, even when the program's formats are Russian.
    ds.setSql({u"Select %1 As Cena"_s.arg(amount, 0, 'f', 2)});
    ds.addField("Cena", FieldType::Currency);
    GridOnWindow on(&ds);
    ds.open();
    const QString shown = ds.fieldByName("Cena")->displayText();
    // The width is the length of the shown text: 3 500,50 ₽ has 10 characters with its spaces,
    // comma and sign. The title is a single letter so that it cannot widen the column by itself.
    on.grid->setColumns({{"Cena", int(shown.size()), "Ц", false}});
    on.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&on.window));

    const QRect cell = on.grid->visualRect(on.grid->model()->index(0, 0));
    const int margin = on.grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, on.grid) + 1;
    // Takes the margins of both sides and one more pixel from the cell; the text has to fit in
    // what is left.
    QVERIFY2(on.grid->fontMetrics().horizontalAdvance(shown) <= cell.width() - 2 * margin - 1,
             qPrintable(shown + u" in %1 px"_s.arg(cell.width())));
}

// A title line longer than the column's characters widens the column: nothing cut.
void TestDataGrid::columnIsAsWideAsItsTitleLines()
{
    BrowseFixture fx;
    GridOnWindow on(cities(fx));
    // The longest title line, ФИО комитента, has 13 characters against a width of 5, so the title
    // decides the first column's width. The second has a one-character title and must keep its own
    // 10.
    on.grid->setColumns({{"Name", 5, "Учетная~карточка:~ФИО комитента", false}, {"id", 10, "№", false}});
    QHeaderView *titles = on.grid->horizontalHeader();
    const int margin = on.grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, titles);
    QVERIFY(on.grid->columnWidth(0) - 2 * margin >= titles->fontMetrics().horizontalAdvance(u"ФИО комитента"_s));
    QCOMPARE(on.grid->columnWidth(1), on.grid->pixelsForChars(10));
}

void TestDataGrid::keysReachTheHostFirst_data()
{
    QTest::addColumn<bool>("gridOwnsKey");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("seenKey");
    QTest::addColumn<bool>("shortcutFired");
    // A seenKey of 0 means that no particular key is expected in the grid's handler.
    QTest::newRow("Ctrl+Ins before the window's shortcut") << true << int(Qt::Key_Insert) << int(Qt::ControlModifier)
                                                          << "" << int(Qt::Key_Insert) << false;
    QTest::newRow("a key the grid leaves to the window") << false << int(Qt::Key_Insert) << int(Qt::ControlModifier)
                                                        << "" << 0 << true;
    // 0x0419 is Й, the letter on the Q key of a Russian keyboard, so a command must work without
    // switching the layout.
    QTest::newRow("Ctrl+Й arrives as Ctrl+Q") << true << 0x0419 << int(Qt::ControlModifier) << "й" << int(Qt::Key_Q)
                                             << false;
}

// Gives the window shortcuts for the same keys that are sent to the grid, so every press has two
// possible takers. With ownsKey set the grid's handler must get the key and the shortcut must stay
// silent; without it the shortcut wins.
void TestDataGrid::keysReachTheHostFirst()
{
    QFETCH(bool, gridOwnsKey);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(int, seenKey);
    QFETCH(bool, shortcutFired);
    BrowseFixture fx;
    Dataset *ds = cities(fx);
    GridOnWindow on(ds);
    auto *action = new QAction(&on.window);
    action->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Insert), QKeySequence(Qt::CTRL | Qt::Key_Q)});
    on.window.addAction(action);
    bool fired = false;
    connect(action, &QAction::triggered, this, [&] { fired = true; });
    if (gridOwnsKey)
        on.grid->ownsKey = &TFrameM::isCommandKey;
    QList<int> seen;
    on.grid->OnKeyDown = [&](int k, Qt::KeyboardModifiers) { seen << k; };
    ds->open();
    on.window.show();
    // Window shortcuts work only in the active window, so a press sent earlier could miss the
    // shortcut and prove nothing.
    QVERIFY(QTest::qWaitForWindowActive(&on.window));
    on.grid->setFocus();

    Keyboard::press(on.grid, key, Qt::KeyboardModifiers(modifiers), text);

    if (seenKey)
        QVERIFY(seen.contains(seenKey));
    if (key != seenKey)
        QVERIFY(!seen.contains(key)); // taken by the window, or a Cyrillic letter read as Latin
    QCOMPARE(fired, shortcutFired);
}

void TestDataGrid::paintHooksDecideTheCells()
{
    BrowseFixture fx;
    Dataset *ds = cities(fx);
    GridOnWindow on(ds);
    on.grid->setColumns({{"id", 5, "Код", false}, {"Name", 20, "Город", false}});
    const QColor red(255, 0, 0), blue(0, 0, 255), grey(128, 128, 128);
    QSet<QString> paintedFields;
    // Row 0 is left untouched as the control: it must show no red, which proves that the colour
    // set for one cell does not leak into others.
    on.grid->OnDrawDataCell = [&](DataCellPaint &cell) {
        paintedFields << cell.fieldName;
        if (cell.row == 1)
            cell.writeEditText(red);
        else if (cell.row == 2)
            cell.textColor = blue;
    };
    on.grid->OnDrawTitleCell = [&](TitleCellPaint &cell) {
        if (cell.fieldName == "Name")
            cell.background = grey;
    };
    ds->open();
    on.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&on.window));

    const QImage cells = on.grid->viewport()->grab().toImage();
    // Allows each channel to be off by less than 64, so (200, 40, 40) still counts as red: the
    // differences are 55, 40 and 40.
    const auto near = [](const QColor &a, const QColor &b) {
        return qAbs(a.red() - b.red()) < 64 && qAbs(a.green() - b.green()) < 64 && qAbs(a.blue() - b.blue()) < 64;
    };
    // Counts matching pixels in the Name cell of a row. The image is a grab of the viewport, so
    // the rectangle from visualRect() applies to it directly.
    const auto count = [&](int row, const QColor &colour) {
        const QRect rect = on.grid->visualRect(on.grid->model()->index(row, 1));
        int found = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                found += near(cells.pixelColor(x, y), colour); // text is smoothed at its edges
        return found;
    };
    QVERIFY(count(1, red) > 10);
    QCOMPARE(count(0, red), 0);
    QVERIFY(count(2, blue) > 10);
    QCOMPARE(count(2, red), 0);
    QCOMPARE(paintedFields, (QSet<QString>{"id", "Name"}));

    QHeaderView *titles = on.grid->horizontalHeader();
    const QImage header = titles->viewport()->grab().toImage();
    const int nameLeft = titles->sectionViewportPosition(1);
    // Samples the background three pixels in from the section's corner. The id section is the
    // control, since the hook leaves it alone.
    QCOMPARE(header.pixelColor(nameLeft + 3, 3), grey);
    QVERIFY(header.pixelColor(3, 3) != grey);
}

void TestDataGrid::frozenFirstColumnStaysInPlace()
{
    BrowseFixture fx;
    Dataset *ds = numbered(fx, 50);
    GridOnWindow on(ds);
    // Together the columns are 135 characters wide, far more than the window, which gives the
    // horizontal scroll bar something to scroll.
    on.grid->setColumns({{"Name", 15, "Наименование", false}, {"Opis", 30, "", false}, {"Kol", 30, "", false},
                         {"A", 30, "", false}, {"B", 30, "", false}});
    on.grid->setFixedColumns(1);
    ds->open();
    on.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&on.window));

    on.grid->horizontalScrollBar()->setValue(on.grid->horizontalScrollBar()->maximum());
    // Id 40 is row 39, so the grid also has to scroll down, and the frozen part with it.
    ds->locate("Id", 40);

    // The frozen column is drawn by a second table view, a child of the grid, laid over the place
    // of the first column.
    QTableView *frozen = nullptr;
    for (QTableView *view : on.grid->findChildren<QTableView *>()) {
        if (view != on.grid)
            frozen = view;
    }
    QVERIFY(frozen && frozen->isVisible());
    QVERIFY(on.grid->columnViewportPosition(0) < 0); // the grid's own first column has scrolled away
    // The overlay has to begin right after the row header and the frame and be as wide as the real
    // column, or the two would not line up.
    QCOMPARE(frozen->geometry().left(), on.grid->verticalHeader()->width() + on.grid->frameWidth());
    QCOMPARE(frozen->geometry().width(), on.grid->columnWidth(0));
    // Equal vertical scroll values keep each frozen cell beside its own row.
    QCOMPARE(frozen->verticalScrollBar()->value(), on.grid->verticalScrollBar()->value());
    QVERIFY(frozen->viewport()->rect().intersects(frozen->visualRect(frozen->model()->index(39, 0))));
}

void TestDataGrid::navigatorButtonsFollowPosition_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("backward");
    QTest::addColumn<bool>("forward");
    QTest::newRow("first row") << 0 << false << true;
    QTest::newRow("middle row") << 1 << true << true;
    QTest::newRow("last row") << 2 << true << false;
}

// Buttons 4 and 6 are enabled only when there is a row before the current one, 7 and 9 only when
// there is one after. Button 11 waits until button 10 has remembered a row.
void TestDataGrid::navigatorButtonsFollowPosition()
{
    QFETCH(int, row);
    QFETCH(bool, backward);
    QFETCH(bool, forward);
    BrowseFixture fx;
    Dataset *ds = cities(fx);
    DataSource source;
    source.setDataSet(ds);
    DBNavigator bar;
    bar.setDataSource(&source);
    QVERIFY(!bar.wwNavButton10->isEnabled());
    ds->open();
    ds->setCurrentRow(row);

    QCOMPARE(bar.wwNavButton4->isEnabled(), backward);
    QCOMPARE(bar.wwNavButton6->isEnabled(), backward);
    QCOMPARE(bar.wwNavButton7->isEnabled(), forward);
    QCOMPARE(bar.wwNavButton9->isEnabled(), forward);
    QVERIFY(!bar.wwNavButton11->isEnabled());

    bar.wwNavButton10->click(); // remember this row, go elsewhere, come back
    QVERIFY(bar.wwNavButton11->isEnabled());
    (forward ? bar.wwNavButton9 : bar.wwNavButton4)->click();
    // Without a real move away, the return to the remembered row would pass even if button 11 did
    // nothing.
    QVERIFY(ds->currentRow() != row);
    bar.wwNavButton11->click();
    QCOMPARE(ds->currentRow(), row);
    // Held down, the button repeats after half a second and then ten times a second.
    QVERIFY(bar.wwNavButton7->autoRepeat());
    QCOMPARE(bar.wwNavButton7->autoRepeatDelay(), 500);
    QCOMPARE(bar.wwNavButton7->autoRepeatInterval(), 100);
}

// A value is width;;title;;flag, with T for read-only. Only the first and the last delimiter
// count, so 12;;A;;B;;T gives width 12, title A;;B and read-only. With no flag the rest is the
// title and the column is editable. The last two rows are refused, so their other expected values
// are not used.
void TestDataGrid::layoutValuesParse_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("plain") << "10;;№ карты;;F" << true << 10 << "№ карты" << false;
    QTest::newRow("read-only, two lines") << "5;;Кол-во~тек.;;T" << true << 5 << "Кол-во~тек." << true;
    QTest::newRow("delimiter inside the title") << "12;;A;;B;;T" << true << 12 << "A;;B" << true;
    QTest::newRow("without the flag") << "7;;Дом" << true << 7 << "Дом" << false;
    QTest::newRow("no delimiter") << "20" << false << 0 << "" << false;
    QTest::newRow("width no number") << "x;;Имя;;F" << false << 0 << "" << false;
}

void TestDataGrid::layoutValuesParse()
{
    QFETCH(QString, value);
    QFETCH(bool, ok);
    QFETCH(int, width);
    QFETCH(QString, title);
    QFETCH(bool, readOnly);
    GridColumn column;
    QCOMPARE(GridLayoutFile::parse("Name", value, &column), ok);
    if (!ok)
        return;
    QCOMPARE(column, (GridColumn{"Name", width, title, readOnly}));
    // Writing the column out and parsing it again must give the same column, including the title
    // with a delimiter in it.
    QCOMPARE(GridLayoutFile::parse("Name", GridLayoutFile::valueOf(column), &column), true);
    QCOMPARE(column, (GridColumn{"Name", width, title, readOnly}));
}

void TestDataGrid::layoutSaveReplacesOnlyItsSection()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath("Form1_FrameM1.ini");
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The old section holds a column Old that the new list lacks and a Name with another width, so
    // that both removal and replacement show in the result.
    file.write("[Other_g]\nName=3;;x;;F\n\n[Form1_g]\nOld=1;;Старое;;F\nName=9;;Имя;;F\n");
    file.close();
    const QList<GridColumn> columns{{"Name", 20, "ФИО", false}, {"ID", 10, "№ карты", true}};

    QString error;
    QVERIFY(GridLayoutFile::save(fileName, "Form1_g", columns, &error));

    // The section is asked for in another letter case than it was saved in, and must still be
    // found.
    const GridLayoutFile::Loaded loaded = GridLayoutFile::load(fileName, "form1_G");
    QVERIFY(loaded.found);
    // Equality of the lists also proves that Old is gone and that the order was kept.
    QCOMPARE(loaded.columns, columns);
    QCOMPARE(GridLayoutFile::load(fileName, "Other_g").columns, (QList<GridColumn>{{"Name", 3, "x", false}}));
    // A missing section and a missing file are both reported as not found.
    QVERIFY(!GridLayoutFile::load(fileName, "Missing_g").found);
    QVERIFY(!GridLayoutFile::load(dir.filePath("none.ini"), "Form1_g").found);
    // The folder does not exist, so save() must return false and fill in the error text.
    QVERIFY(!GridLayoutFile::save(dir.filePath("no/such/folder.ini"), "Form1_g", columns, &error));
    QVERIFY(!error.isEmpty());
}

void TestDataGrid::layoutKeepsOnlyFieldsOfTheList_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::newRow("ordering words") << QByteArray("ID desc");
    QTest::newRow("a query") << QByteArray("(SELECT group_concat(Name) FROM Fiz)");
    QTest::newRow("no field of the list") << QByteArray("Pasp_N");
}

// A column's name reaches the list's statement when its title is clicked: a layout file
// naming anything but a field of the list is skipped with a warning, and the valid
// columns still apply.
void TestDataGrid::layoutKeepsOnlyFieldsOfTheList()
{
    QFETCH(QByteArray, key);
    QTemporaryDir dir;
    const QString fileName = dir.filePath("Cities.ini");
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A valid Name entry stands beside the bad key, to show that one is dropped without losing the
    // other.
    file.write("[Cities_g]\nName=30;;Город;;F\n" + key + "=10;;Хитрый;;F\n");
    file.close();

    BrowseFixture fx;
    Dataset *list = cities(fx);
    list->open();
    GridOnWindow on(list);
    on.grid->setIniFile(fileName, "Cities_g");
    // Set before loadLayout(), since the warning box opens during that call and needs its answer
    // ready.
    Modals::answerBox(QMessageBox::Ok);
    // Skipping an entry is no failure: the call still succeeds, and the warning quotes the refused
    // name.
    QVERIFY(on.grid->loadLayout());
    QVERIFY2(Modals::lastBox().text.contains(QString::fromUtf8(key)), qPrintable(Modals::lastBox().text));
    QCOMPARE(on.grid->columns().size(), 1);
    QCOMPARE(on.grid->columns().first().fieldName, QStringLiteral("Name"));
}

VELMAR_TEST_MAIN(TestDataGrid)
#include "tst_DataGrid.moc"
