/*
 * Shows a dataset as a table and keeps the current row of the view and of the dataset in step. The
 * dataset's moves arrive through followDataSet and showCurrentRow, the user's go back through
 * followView, and syncing_ and modelChanging_ keep one direction from setting off the other. The
 * model's column order counts: moved columns and loaded layouts go through setColumns, and a model
 * reset puts order and widths back into the header. With a fixed column, a second view over the
 * same model and selection covers the first column and is realigned whenever the grid's geometry
 * changes.
 */
#include "DataGrid.h"

#include "DataGridModel.h"
#include "DataSource.h"
#include "Dataset.h"
#include "GridDelegate.h"
#include "GridHeader.h"
#include "GridLayoutFile.h"
#include "KeyboardKeys.h"
#include "SlotGuard.h"
#include "TApplication.h"

#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

DataGrid::DataGrid(QWidget *parent)
    : QTableView(parent),
      model_(new DataGridModel(this)),
      delegate_(new GridDelegate(this)),
      titles_(new GridHeader(Qt::Horizontal, this)),
      indicator_(new GridHeader(Qt::Vertical, this))
{
    // Connected before the view's own: while the model changes its rows, the selection
    // moves by itself and must not move the dataset.
    for (auto begin : {&QAbstractItemModel::rowsAboutToBeInserted, &QAbstractItemModel::rowsAboutToBeRemoved})
        connect(model_, begin, this, [this] { modelChanging_ = true; });
    // Raised before a change and lowered after it, the flag makes followView ignore the
    // current-row changes that the selection model produces in between.
    for (auto end : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model_, end, this, [this] { modelChanging_ = false; });
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { modelChanging_ = true; });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { modelChanging_ = false; });
    setHorizontalHeader(titles_);
    setVerticalHeader(indicator_);
    setModel(model_);
    setItemDelegate(delegate_);
    // The address of the hook is handed over, not its value, so a function assigned to the hook
    // later is found as well.
    delegate_->setDrawDataCell(&OnDrawDataCell);
    titles_->setDrawTitleCell(&OnDrawTitleCell);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(true);
    setShowGrid(true);
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerItem);
    setUpHeaders();
    setUpSelectionColours();

    connect(model_, &DataGridModel::currentRowChanged, this, &DataGrid::followDataSet);
    connect(model_, &DataGridModel::indicatorChanged, indicator_, &GridHeader::repaintSection);
    connect(model_, &DataGridModel::footerUpdate, this, [this] {
        if (OnUpdateFooter)
            OnUpdateFooter();
    });
    // Connected after setModel, so the view has handled the reset before this runs. The order is
    // restored before the widths, and the frozen column comes after both because it copies the
    // width of the first column.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        restoreColumnOrder();
        applyColumnWidths();
        updateFrozenColumns();
        showCurrentRow(model_->currentRow());
    });
    // setModel creates the selection model, so this connection has to follow it.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &DataGrid::followView);
    connect(this, &QAbstractItemView::doubleClicked, this, guarded([this] {
        if (OnDblClick)
            OnDblClick();
    }));
    connect(titles_, &QHeaderView::sectionResized, this, [this](int logicalIndex, int, int size) {
        // Passed to the model in characters, so that the next reset applies the width the user
        // dragged and not the designed one.
        model_->setColumnWidth(logicalIndex, charsForPixels(size));
        if (frozen_ && logicalIndex == titles_->logicalIndex(0))
            updateFrozenColumns();
    });
    connect(titles_, &GridHeader::sectionResizedByUser, this, &DataGrid::userResizedColumn);
    // The header is still inside its own drag when it reports the move.
    connect(titles_, &QHeaderView::sectionMoved, this, [this] { QTimer::singleShot(0, this, guarded(this, &DataGrid::userMovedColumn)); });
    connect(titles_, &QHeaderView::sectionClicked, this, guarded(this, &DataGrid::titleClicked));
}

DataGrid::~DataGrid()
{
    // The delegate and the headers are child objects and are destroyed after this class's own
    // members, so they must not keep pointers to the hooks.
    delegate_->setDrawDataCell(nullptr);
    titles_->setDrawTitleCell(nullptr);
    if (frozenTitles_)
        frozenTitles_->setDrawTitleCell(nullptr);
    // Saved here because columns() still needs the model and the header, which the base class
    // deletes later.
    if (iniPersistence_ && !iniFile_.isEmpty()) {
        QString error; // nobody is left to read a warning at exit
        GridLayoutFile::save(iniFile_, iniSection_, columns(), &error);
    }
}

void DataGrid::setUpHeaders()
{
    titles_->setSectionsMovable(true);
    titles_->setSectionsClickable(false);
    titles_->setHighlightSections(false);
    titles_->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titles_->setSectionResizeMode(QHeaderView::Interactive);
    titles_->setStretchLastSection(false);
    titles_->setMinimumSectionSize(6);

    const int rowHeight = fontMetrics().height() + 4;
    indicator_->setSectionResizeMode(QHeaderView::Fixed);
    indicator_->setMinimumSectionSize(rowHeight);
    indicator_->setDefaultSectionSize(rowHeight);
    indicator_->setHighlightSections(false);
}

// The lists colour a row's text by its stock (grey, red); on the style's dark blue
// highlight such a current row could not be read. A light blue with black text keeps
// black, grey and red text readable, whether or not the grid has the focus.
const QColor DataGrid::selectionBackground(204, 232, 255);

void DataGrid::setUpSelectionColours()
{
    QPalette colours = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Highlight, selectionBackground);
        colours.setColor(group, QPalette::HighlightedText, Qt::black);
    }
    setPalette(colours);
}

void DataGrid::setDataSource(DataSource *dataSource)
{
    model_->setDataSource(dataSource);
}

DataSource *DataGrid::dataSource() const
{
    return model_->dataSource();
}

Dataset *DataGrid::dataSet() const
{
    return model_->dataSet();
}

void DataGrid::setColumns(const QList<GridColumn> &columns)
{
    model_->setColumns(columns);
}

QList<GridColumn> DataGrid::columns() const
{
    QList<GridColumn> shown;
    const QList<GridColumn> &designed = model_->columns();
    // Walks the header from left to right, so a column dragged by the user comes out at its new
    // place, with its present width instead of the designed one.
    for (int visual = 0; visual < titles_->count(); ++visual) {
        const int logical = titles_->logicalIndex(visual);
        if (logical < 0 || logical >= designed.size())
            continue;
        GridColumn column = designed[logical];
        column.width = charsForPixels(titles_->sectionSize(logical));
        shown << column;
    }
    return shown;
}

void DataGrid::setCheckBoxFields(const QStringList &fieldNames)
{
    model_->setCheckBoxFields(fieldNames);
}

void DataGrid::setTitleAlignment(Qt::Alignment alignment)
{
    titles_->setDefaultAlignment(alignment);
    if (frozenTitles_)
        frozenTitles_->setDefaultAlignment(alignment);
}

Qt::Alignment DataGrid::titleAlignment() const
{
    return titles_->defaultAlignment();
}

void DataGrid::setTitleLines(int lines)
{
    titles_->setTitleLines(lines);
    if (frozenTitles_)
        frozenTitles_->setTitleLines(lines);
    // The title height affects where the rows begin; this call also realigns the frozen view
    // through the override below.
    updateGeometries();
}

int DataGrid::titleLines() const
{
    return titles_->titleLines();
}

void DataGrid::setTitleButtons(bool on)
{
    titleButtons_ = on;
    titles_->setSectionsClickable(on);
    if (frozenTitles_)
        frozenTitles_->setSectionsClickable(on);
}

// Width in characters as the lists have always counted it: digits of the grid's font
// plus a small margin.
// A column of n characters holds n digits besides the cell's text margins and its line.
int DataGrid::cellPadding() const
{
    // Text margins on both sides plus one pixel for the grid line: a style margin of 2 gives 2 * 3
    // + 1 = 7.
    return 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 1;
}

int DataGrid::pixelsForChars(int chars) const
{
    return chars * fontMetrics().horizontalAdvance(QLatin1Char('0')) + cellPadding();
}

int DataGrid::charsForPixels(int pixels) const
{
    const int digit = qMax(1, fontMetrics().horizontalAdvance(QLatin1Char('0')));
    // The reverse of pixelsForChars: with digits 7 wide and a padding of 7, 10 characters take 77
    // pixels, and 80 pixels give 73 / 7, rounded to 10. The result is at least 1, however narrow
    // the column.
    return qMax(1, qRound(double(pixels - cellPadding()) / digit));
}

// The header keeps its moved sections through a reset of the model; the model's column
// order is the one that counts.
void DataGrid::restoreColumnOrder()
{
    if (!titles_->sectionsMoved())
        return;
    // Otherwise each moveSection would emit sectionMoved and schedule userMovedColumn as though
    // the user had dragged a column.
    const QSignalBlocker quiet(titles_);
    // Goes from left to right, so the sections already placed stay put. The order 2, 0, 1 becomes
    // 0, 2, 1 and then 0, 1, 2.
    for (int logical = 0; logical < titles_->count(); ++logical)
        titles_->moveSection(titles_->visualIndex(logical), logical);
}

// A column is as wide as its characters, and never narrower than the longest line of
// its title.
void DataGrid::applyColumnWidths()
{
    const QList<GridColumn> &designed = model_->columns();
    // A changed size comes back through sectionResized, so the model is given the width in use:
    // with digits 7 wide and a padding of 7, a 3-character column under a title needing 77 pixels
    // reports 10 characters.
    for (int column = 0; column < designed.size(); ++column)
        titles_->resizeSection(column, qMax(pixelsForChars(designed[column].width), titleWidth(column)));
}

int DataGrid::titleWidth(int column) const
{
    const QStringList lines = model_->headerData(column, Qt::Horizontal).toString().split(QLatin1Char('\n'));
    int widest = 0;
    for (const QString &line : lines)
        widest = qMax(widest, titles_->fontMetrics().horizontalAdvance(line));
    return widest + 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, titles_) + 2;
}

QColor DataGrid::color() const
{
    return color_.isValid() ? color_ : palette().color(QPalette::Base);
}

void DataGrid::setColor(const QColor &color)
{
    color_ = color;
    applyPalette();
}

QColor DataGrid::fontColor() const
{
    return fontColor_.isValid() ? fontColor_ : palette().color(QPalette::Text);
}

void DataGrid::setFontColor(const QColor &color)
{
    fontColor_ = color;
    applyPalette();
}

// The colours hold in every state, a locked (disabled) grid included.
void DataGrid::applyPalette()
{
    QPalette colours = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        if (color_.isValid())
            colours.setColor(group, QPalette::Base, color_);
        if (fontColor_.isValid())
            colours.setColor(group, QPalette::Text, fontColor_);
    }
    setPalette(colours);
    // The frozen view was given a palette of its own when created, so changes have to be handed on
    // to it.
    if (frozen_)
        frozen_->setPalette(colours);
}

void DataGrid::setIniFile(const QString &fileName, const QString &section, const QString &defaultsFile)
{
    iniFile_ = fileName;
    iniSection_ = section;
    // A defaults file equal to the main one is dropped, which spares loadLayout a second look into
    // the same file.
    iniDefaults_ = defaultsFile == fileName ? QString() : defaultsFile;
}

bool DataGrid::saveLayout()
{
    QString error;
    if (!GridLayoutFile::save(iniFile_, iniSection_, columns(), &error)) {
        warn(error);
        return false;
    }
    return true;
}

bool DataGrid::loadLayout()
{
    GridLayoutFile::Loaded loaded = GridLayoutFile::load(iniFile_, iniSection_);
    QString fileRead = iniFile_;
    // The defaults step in only when the section was not found and nothing failed; an error in the
    // grid's own file is reported, not covered up by the defaults.
    if (!loaded.found && loaded.error.isEmpty() && !iniDefaults_.isEmpty()) {
        loaded = GridLayoutFile::load(iniDefaults_, iniSection_);
        fileRead = iniDefaults_;
    }
    if (!loaded.error.isEmpty()) {
        warn(loaded.error);
        return false;
    }
    QList<GridColumn> columns;
    QStringList skipped = loaded.skipped;
    const Dataset *data = dataSet();
    for (const GridColumn &column : loaded.columns) {
        // Fields can be checked only against an active dataset; before it is opened all columns
        // from the file are accepted.
        if (data && data->isActive() && !data->findField(column.fieldName))
            skipped << column.fieldName;
        else
            columns << column;
    }
    if (!skipped.isEmpty())
        warn(QStringLiteral("В файле %1, раздел [%2], пропущены столбцы, которых нет в списке: %3")
                 .arg(fileRead, iniSection_, skipped.join(QStringLiteral(", "))));
    // If no column is left, the present ones stay. The result is still true: it means that reading
    // did not fail, not that a layout was applied.
    if (!columns.isEmpty())
        setColumns(columns);
    return true;
}

void DataGrid::warn(const QString &text)
{
    TApplication::messageBox(text, QString(), QMessageBox::Warning);
}

// Current row --------------------------------------------------------------------------

void DataGrid::followDataSet(int row)
{
    showCurrentRow(row);
    if (OnRowChanged)
        OnRowChanged();
}

void DataGrid::showCurrentRow(int row)
{
    // While this is set, followView ignores the changes made below. The old value comes back on
    // every way out, the early return included.
    const QScopedValueRollback<bool> guard(syncing_, true);
    if (row < 0 || row >= model_->rowCount()) {
        selectionModel()->clear();
        return;
    }
    // The current column is kept so that a move of the dataset does not shift the view sideways.
    // Without a usable one the leftmost column is taken, or 0 if the header has no sections.
    int column = currentIndex().column();
    if (column < 0 || column >= model_->columnCount())
        column = qMax(0, titles_->logicalIndex(0));
    const QModelIndex index = model_->index(row, column);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

void DataGrid::followView(const QModelIndex &current)
{
    Dataset *ds = dataSet();
    // Passes on moves made in the view, not those caused by showCurrentRow or by changing rows. A
    // step sideways within the same row does not touch the dataset either.
    if (syncing_ || modelChanging_ || !current.isValid() || !ds || !ds->isActive() || current.row() == model_->currentRow())
        return;
    try {
        // When the dataset refuses the move, the view goes back to the dataset's row. This waits
        // for the event loop because the selection model is still in the middle of its own change.
        if (!ds->setCurrentRow(current.row()))
            QTimer::singleShot(0, this, [this] { showCurrentRow(model_->currentRow()); });
    } catch (...) {
        // An edit that cannot be posted keeps the dataset where it was.
        QTimer::singleShot(0, this, [this] { showCurrentRow(model_->currentRow()); });
        // Handled here so that the exception does not pass through Qt's signal delivery. The timer
        // is started first, so if the handler runs an event loop, the row is put back meanwhile.
        TApplication::handleException(std::current_exception());
    }
}

// Keys and focus -----------------------------------------------------------------------

bool DataGrid::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride && ownsKey) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (ownsKey(KeyboardKeys::latinKey(key->key()), key->modifiers())) {
            // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary key press to
            // the grid instead of triggering a shortcut of the window.
            event->accept();
            return true;
        }
    }
    return QTableView::event(event);
}

void DataGrid::keyPressEvent(QKeyEvent *event)
try {
    const int key = KeyboardKeys::latinKey(event->key());
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // The key hook may delete the grid, for instance by closing its window; after that no member
    // may be touched.
    const QPointer<DataGrid> self(this);
    if (OnKeyDown)
        OnKeyDown(key, modifiers);
    if (!self)
        return;
    // Accepted before the early returns, so that keys which end here do not travel on to the
    // parent widget.
    event->accept();
    // The state is asked after the hook, which may have disabled the grid. The grid's own moves
    // come before the base class, where Home and End could mean moves within a row.
    if (!isEnabled() || handleOwnMove(key, modifiers))
        return;
    // Enter and Esc are the list's own: they neither press a default button nor close
    // the window; Ctrl+Ins is a command here, not Qt's copy.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape
        || (key == Qt::Key_Insert && (modifiers & Qt::ControlModifier)))
        return;
    QTableView::keyPressEvent(event);
} catch (...) {
    eventFailed(event);
}

// The list moves by records: Ctrl+Up and Ctrl+Down, and Home and End (with or without
// Ctrl, as rows are chosen whole), go to the first and the last record.
bool DataGrid::handleOwnMove(int key, Qt::KeyboardModifiers modifiers)
{
    Dataset *ds = dataSet();
    // Without an active dataset the key is not taken, and keyPressEvent carries on with it.
    if (!ds || !ds->isActive())
        return false;
    const bool ctrl = modifiers & Qt::ControlModifier;
    if (key == Qt::Key_Home || (ctrl && key == Qt::Key_Up)) {
        ds->first();
        return true;
    }
    if (key == Qt::Key_End || (ctrl && key == Qt::Key_Down)) {
        ds->last();
        return true;
    }
    return false;
}

bool DataGrid::isWindowFocusChange(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

// Focus that comes and goes with the window (a message box over it, another program)
// is no entering or leaving of the grid; the first arrival is.
void DataGrid::focusInEvent(QFocusEvent *event)
try {
    QTableView::focusInEvent(event);
    if (entered_ && isWindowFocusChange(event->reason()))
        return;
    // Set before the hook runs: if OnEnter opens a message box, the focus returning with the
    // window does not count as a second entry.
    entered_ = true;
    if (OnEnter)
        OnEnter();
} catch (...) {
    eventFailed(event);
}

void DataGrid::focusOutEvent(QFocusEvent *event)
try {
    QTableView::focusOutEvent(event);
    if (isWindowFocusChange(event->reason()))
        return;
    // Cleared before the hook, so the next arrival counts as an entry whatever its reason.
    entered_ = false;
    if (OnExit)
        OnExit();
} catch (...) {
    eventFailed(event);
}

// Columns moved and resized by the user -------------------------------------------------

void DataGrid::userResizedColumn(int)
{
    // The hook runs from the event loop, once the header has finished the resize it is reporting.
    QTimer::singleShot(0, this, guarded([this] {
        if (OnColWidthChanged)
            OnColWidthChanged();
    }));
}

// The model takes the new order at once, so that a re-read keeps it.
void DataGrid::userMovedColumn()
{
    // columns() gives the order on screen, and setColumns makes it the model's. After C is dragged
    // to the front of A, B, C the model holds C, A, B, and a reset lets restoreColumnOrder clear
    // the header's own move.
    setColumns(columns());
    if (OnColumnMoved)
        OnColumnMoved();
}

void DataGrid::titleClicked(int logicalIndex)
{
    // The hook gets a field name, which stays valid however the columns are arranged.
    if (titleButtons_ && OnTitleButtonClick)
        OnTitleButtonClick(model_->fieldNameAt(logicalIndex));
}

// Frozen first column --------------------------------------------------------------------

void DataGrid::setFixedColumns(int count)
{
    // At most one column can be fixed: 3 becomes 1 and -2 becomes 0. The second view is created at
    // first need and afterwards only shown or hidden.
    fixedColumns_ = qBound(0, count, 1);
    if (fixedColumns_ > 0 && !frozen_)
        createFrozenView();
    if (frozen_)
        frozen_->setVisible(fixedColumns_ > 0);
    updateFrozenColumns();
}

// A second view over the same model and selection lies over the first column and
// scrolls only up and down with the grid.
void DataGrid::createFrozenView()
{
    frozen_ = new QTableView(this);
    frozenTitles_ = new GridHeader(Qt::Horizontal, frozen_);
    frozenTitles_->setDrawTitleCell(&OnDrawTitleCell);
    frozenTitles_->setTitleLines(titles_->titleLines());
    frozenTitles_->setDefaultAlignment(titles_->defaultAlignment());
    frozenTitles_->setSectionsClickable(titleButtons_);
    frozenTitles_->setHighlightSections(false);
    frozenTitles_->setSectionResizeMode(QHeaderView::Fixed);
    frozen_->setHorizontalHeader(frozenTitles_);
    frozen_->setModel(model_);
    // Has to follow setModel, which gives the view a selection model of its own. Sharing the
    // grid's one highlights the same row in both views and sends clicks on the frozen column
    // through followView.
    frozen_->setSelectionModel(selectionModel());
    frozen_->setItemDelegate(delegate_);
    // Keys stay with the grid, where the hooks and the record moves are handled.
    frozen_->setFocusPolicy(Qt::NoFocus);
    frozen_->setFrameShape(QFrame::NoFrame);
    frozen_->setSelectionBehavior(SelectRows);
    frozen_->setSelectionMode(SingleSelection);
    frozen_->setEditTriggers(NoEditTriggers);
    frozen_->setWordWrap(true);
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollMode(ScrollPerItem);
    frozen_->verticalHeader()->hide();
    frozen_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The row heights must equal the grid's, or the rows of the two views would not line up.
    frozen_->verticalHeader()->setMinimumSectionSize(indicator_->defaultSectionSize());
    frozen_->verticalHeader()->setDefaultSectionSize(indicator_->defaultSectionSize());
    frozen_->setPalette(palette());
    viewport()->stackUnder(frozen_);

    // The two scroll bars drive each other. This ends by itself, as setting a scroll bar to the
    // value it already has emits nothing.
    connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(), &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(), &QAbstractSlider::setValue);
    connect(frozen_, &QAbstractItemView::doubleClicked, this, guarded([this] {
        if (OnDblClick)
            OnDblClick();
    }));
    connect(frozenTitles_, &QHeaderView::sectionClicked, this, guarded(this, &DataGrid::titleClicked));
}

void DataGrid::updateFrozenColumns()
{
    if (!frozen_ || fixedColumns_ == 0)
        return;
    // The first column on screen may be any column of the model, so the hidden ones are chosen
    // anew after every move or reset.
    const int first = titles_->logicalIndex(0);
    for (int column = 0; column < model_->columnCount(); ++column)
        frozen_->setColumnHidden(column, column != first);
    if (first >= 0)
        frozen_->setColumnWidth(first, columnWidth(first));
    updateFrozenGeometry();
}

void DataGrid::updateFrozenGeometry()
{
    if (!frozen_ || fixedColumns_ == 0)
        return;
    const int first = titles_->logicalIndex(0);
    const int width = first >= 0 ? columnWidth(first) : 0;
    frozenTitles_->setFixedHeight(titles_->height());
    // Placed right of the indicator and inside the frame, over titles and rows together. With an
    // indicator of 20, a frame of 1, a column of 77, titles of 22 and a viewport of 300 it lies at
    // 21, 1 and measures 77 by 322.
    frozen_->setGeometry(indicator_->width() + frameWidth(), frameWidth(), width,
                         viewport()->height() + titles_->height());
    // The scroll range may have changed along with the height, so the position is copied again.
    frozen_->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void DataGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    updateFrozenGeometry();
}

void DataGrid::updateGeometries()
{
    QTableView::updateGeometries();
    updateFrozenGeometry();
}

// Moving left onto a cell hidden under the frozen column scrolls it out from under.
QModelIndex DataGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
    if (frozen_ && fixedColumns_ > 0 && cursorAction == MoveLeft && current.isValid()) {
        const int frozenWidth = columnWidth(titles_->logicalIndex(0));
        const int left = visualRect(current).topLeft().x();
        // With a frozen column 77 wide and the cell's left edge at 30, the bar moves by 30 - 77 =
        // -47, which brings the cell to 77, just beside the frozen column.
        if (current.column() != titles_->logicalIndex(0) && left < frozenWidth)
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() + left - frozenWidth);
    }
    return current;
}

// The frozen column is always in view sideways: only the row needs scrolling to.
void DataGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (frozen_ && fixedColumns_ > 0 && index.column() == titles_->logicalIndex(0)) {
        // The base class would scroll sideways to bring the real first column into view, and the
        // user would lose the horizontal position at every change of row.
        const int sideways = horizontalScrollBar()->value();
        QTableView::scrollTo(index, hint);
        horizontalScrollBar()->setValue(sideways);
        return;
    }
    QTableView::scrollTo(index, hint);
}
