#pragma once

#include "DataSource.h"
#include "Dataset.h"
#include "Field.h"
#include "GridColumn.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QStringList>

// The rows of any dataset as a table, read straight from the dataset's snapshot when
// a cell is painted: nothing is copied per row, so a list of any length opens at once.
// The columns are the host's (field, width in characters, title); without any, every
// visible field of the dataset in field order. While a record is being inserted the
// model shows it as one more row at the end.
class DataGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role {
        EditTextRole = Qt::UserRole + 1, // the field's text for editing (money without sign)
        IndicatorRole,                   // vertical header: an Indicator value
    };
    enum Indicator { NoIndicator, CurrentIndicator, EditIndicator, InsertIndicator };

    explicit DataGridModel(QObject *parent = nullptr);

    // The data source whose dataset is shown; followed when it is given another dataset.
    void setDataSource(DataSource *dataSource);
    DataSource *dataSource() const { return dataSource_; }
    Dataset *dataSet() const { return dataSet_; }

    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return columns_; }
    bool hasDesignedColumns() const { return designed_; }
    void setColumnWidth(int column, int width);

    // Fields shown as a check box: ticked for a non-zero value, clear for 0.
    void setCheckBoxFields(const QStringList &fieldNames);
    bool isCheckBoxColumn(int column) const;

    Field *fieldAt(int column) const;
    QString fieldNameAt(int column) const;
    // The title as designed ("~" kept), or the field's label.
    QString titleAt(int column) const;
    bool isRightAligned(int column) const;
    QString editTextAt(int row, int column) const;

    // The dataset's current row as the grid shows it (-1 for none).
    int currentRow() const { return current_; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    // The dataset moved to another row (also after an open or a re-read).
    void currentRowChanged(int row);
    // The dataset was opened or re-read, or an insert, edit or delete ended; not a move.
    void footerUpdate();
    // The record indicator of a row changed. (A change of header data would make the
    // view lay out and repaint everything, at every move.)
    void indicatorChanged(int row);

private:
    void bindDataSet();
    void resolveFields();
    void defaultColumns();
    void followDataSource();
    void resetRows();
    void datasetReset();
    void insertRow(int row);
    void removeRow(int row);
    void changeRow(int row);
    void moveCurrent(int row);
    void changeState();
    void changeField(Field *field);
    void announceFooterUpdate();
    void refreshIndicator();

    QPointer<DataSource> dataSource_;
    QPointer<Dataset> dataSet_;
    QList<GridColumn> columns_;
    QList<QPointer<Field>> fields_;
    QStringList checkBoxFields_;
    bool designed_ = false;
    int rows_ = 0;
    bool insertRowShown_ = false;
    bool refilterPending_ = false; // re-filtered in place: a footer update follows the move
    int current_ = -1;
    QList<QMetaObject::Connection> dataSetConnections_;
};
