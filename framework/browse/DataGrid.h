#pragma once

#include "DataCellPaint.h"
#include "GridColumn.h"
#include "TitleCellPaint.h"

#include <QList>
#include <QPointer>
#include <QTableView>

#include <functional>

class DataGridModel;
class DataSource;
class Dataset;
class GridDelegate;
class GridHeader;

// The read-only list of a dataset: whole rows, titles that may run to several lines,
// widths in characters, a record indicator, columns the user may move and resize, check
// boxes for 0/1 fields, an optional first column that stays put when the grid scrolls
// sideways. Its current row and the dataset's are kept the same both ways.
//
// Events are handlers that a host binds (and may rebind to its own, which calls the
// previous one first). Keys reach OnKeyDown before the grid moves on them; letter keys
// arrive as their Latin letter whatever the keyboard layout.
class DataGrid : public QTableView
{
    Q_OBJECT

public:
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    // The current row's background; its text is black, or the row's own colour.
    static const QColor selectionBackground;

    void setDataSource(DataSource *dataSource);
    DataSource *dataSource() const;
    Dataset *dataSet() const;
    DataGridModel *gridModel() const { return model_; }

    // The columns in display order, with their current widths. An empty list shows
    // every visible field of the dataset.
    void setColumns(const QList<GridColumn> &columns);
    QList<GridColumn> columns() const;
    void setCheckBoxFields(const QStringList &fieldNames);

    void setTitleAlignment(Qt::Alignment alignment);
    Qt::Alignment titleAlignment() const;
    void setTitleLines(int lines);
    int titleLines() const;
    // Titles that act as buttons: a click reports the column's field to OnTitleButtonClick.
    void setTitleButtons(bool on);
    bool titleButtons() const { return titleButtons_; }
    // 0 or 1: the first column stays in place when the grid scrolls sideways.
    void setFixedColumns(int count);
    int fixedColumns() const { return fixedColumns_; }

    // Background and text colour of the data cells.
    QColor color() const;
    void setColor(const QColor &color);
    QColor fontColor() const;
    void setFontColor(const QColor &color);

    int cellPadding() const;
    int pixelsForChars(int chars) const;
    int charsForPixels(int pixels) const;

    // The layout file and its section; with persistence on the layout is also saved when
    // the grid is destroyed. Problems are shown as warnings; the columns then stay.
    // A grid whose own file lacks its section loads it from defaultsFile (the layout as
    // installed, read only); the layout is always saved to fileName.
    void setIniFile(const QString &fileName, const QString &section, const QString &defaultsFile = QString());
    QString iniFileName() const { return iniFile_; }
    QString iniSection() const { return iniSection_; }
    void setIniPersistence(bool on) { iniPersistence_ = on; }
    bool iniPersistence() const { return iniPersistence_; }
    bool saveLayout();
    bool loadLayout();

    // Keys for which the grid goes before the window's shortcuts (Ctrl+Ins and the like).
    std::function<bool(int key, Qt::KeyboardModifiers modifiers)> ownsKey;

    std::function<void(int key, Qt::KeyboardModifiers modifiers)> OnKeyDown;
    std::function<void()> OnEnter;
    std::function<void()> OnExit;
    std::function<void()> OnDblClick;
    // The dataset was opened or re-read, or an insert, edit or delete ended; not a move.
    std::function<void()> OnUpdateFooter;
    std::function<void()> OnRowChanged;
    // The user moved a column, or finished resizing one.
    std::function<void()> OnColumnMoved;
    std::function<void()> OnColWidthChanged;
    std::function<void(const QString &fieldName)> OnTitleButtonClick;
    std::function<void(DataCellPaint &)> OnDrawDataCell;
    std::function<void(TitleCellPaint &)> OnDrawTitleCell;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void updateGeometries() override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

private:
    void setUpHeaders();
    void setUpSelectionColours();
    void restoreColumnOrder();
    void applyColumnWidths();
    int titleWidth(int column) const;
    void followDataSet(int row);
    void showCurrentRow(int row);
    void followView(const QModelIndex &current);
    void userResizedColumn(int logicalIndex);
    void userMovedColumn();
    void titleClicked(int logicalIndex);
    void applyPalette();
    bool handleOwnMove(int key, Qt::KeyboardModifiers modifiers);
    static bool isWindowFocusChange(Qt::FocusReason reason);
    void warn(const QString &text);

    void createFrozenView();
    void updateFrozenColumns();
    void updateFrozenGeometry();

    DataGridModel *model_;
    GridDelegate *delegate_;
    GridHeader *titles_;
    GridHeader *indicator_;
    QTableView *frozen_ = nullptr;
    GridHeader *frozenTitles_ = nullptr;
    bool titleButtons_ = false;
    int fixedColumns_ = 0;
    bool syncing_ = false;
    bool modelChanging_ = false;
    bool entered_ = false;
    QColor color_;
    QColor fontColor_;
    QString iniFile_;
    QString iniSection_;
    QString iniDefaults_;
    bool iniPersistence_ = false;
};
