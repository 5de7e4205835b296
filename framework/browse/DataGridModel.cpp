/*
 * Turns a dataset's signals into table model changes, so that a view sees rows come, go and
 * repaint without the model holding cell values. A data source leads to the dataset, bindDataSet
 * connects its signals, and the handlers adjust the row count, the current row and the extra row
 * shown during an insert. Columns and their resolved fields are two lists sharing one index; data
 * looks up the field there and asks it for the row's value. Resets rebuild both lists together,
 * while single-row signals use the begin and end calls that Qt requires around a change of count.
 */
#include "DataGridModel.h"

#include "DataSource.h"
#include "Dataset.h"
#include "Field.h"

#include <QLocale>

DataGridModel::DataGridModel(QObject *parent) : QAbstractTableModel(parent) {}

void DataGridModel::setDataSource(DataSource *dataSource)
{
    if (dataSource_ == dataSource)
        return;
    // Cuts both connections made below, the lambda included, because it was connected with this
    // object as its receiver.
    if (dataSource_)
        disconnect(dataSource_, nullptr, this, nullptr);
    dataSource_ = dataSource;
    if (dataSource_) {
        // The layer tells a data source nothing when it is given another dataset, so
        // the model looks again whenever the data source speaks.
        connect(dataSource_, &DataSource::stateChange, this, &DataGridModel::followDataSource);
        // The dataset is compared first, so a field change that comes with a swapped dataset
        // repaints the current row of the new one.
        connect(dataSource_, &DataSource::dataChange, this, [this](Field *field) {
            followDataSource();
            changeField(field);
        });
    }
    bindDataSet();
}

void DataGridModel::followDataSource()
{
    if (dataSource_ && dataSource_->dataSet() != dataSet_)
        bindDataSet();
}

void DataGridModel::bindDataSet()
{
    // The old connections are cut through their stored handles, which works even when dataSet_ has
    // already become null because the dataset was destroyed.
    for (const QMetaObject::Connection &connection : std::as_const(dataSetConnections_))
        disconnect(connection);
    dataSetConnections_.clear();
    dataSet_ = dataSource_ ? dataSource_->dataSet() : nullptr;
    if (dataSet_) {
        Dataset *ds = dataSet_;
        dataSetConnections_ = {
            connect(ds, &Dataset::rowsReset, this, &DataGridModel::datasetReset),
            connect(ds, &Dataset::rowInserted, this, &DataGridModel::insertRow),
            connect(ds, &Dataset::rowRemoved, this, &DataGridModel::removeRow),
            connect(ds, &Dataset::rowChanged, this, &DataGridModel::changeRow),
            connect(ds, &Dataset::currentRowChanged, this, &DataGridModel::moveCurrent),
            connect(ds, &Dataset::stateChanged, this, &DataGridModel::changeState),
            connect(ds, &Dataset::afterOpen, this, &DataGridModel::announceFooterUpdate),
            connect(ds, &Dataset::afterPost, this, &DataGridModel::announceFooterUpdate),
            connect(ds, &Dataset::afterCancel, this, &DataGridModel::announceFooterUpdate),
            connect(ds, &Dataset::afterDelete, this, &DataGridModel::announceFooterUpdate),
        };
    }
    resetRows();
    // A model reset leaves a view without a current index, so the row is announced again
    // afterwards, even when it is -1.
    emit currentRowChanged(current_);
}

void DataGridModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    columns_ = columns;
    designed_ = !columns.isEmpty();
    if (!designed_)
        defaultColumns();
    resolveFields();
    endResetModel();
}

// Only stores the width and emits nothing, so a caller that wants the view to change must resize
// the section itself.
void DataGridModel::setColumnWidth(int column, int width)
{
    if (column >= 0 && column < columns_.size())
        columns_[column].width = width;
}

void DataGridModel::setCheckBoxFields(const QStringList &fieldNames)
{
    // A full reset, because the switch changes a column's text, check state and alignment in all
    // its rows.
    beginResetModel();
    checkBoxFields_ = fieldNames;
    endResetModel();
}

bool DataGridModel::isCheckBoxColumn(int column) const
{
    return column >= 0 && column < columns_.size()
        && checkBoxFields_.contains(columns_[column].fieldName, Qt::CaseInsensitive);
}

// Fields are found again at every re-read: a dataset without declared fields makes
// new field objects when its columns change.
void DataGridModel::resolveFields()
{
    fields_.clear();
    // A name the dataset doesn't know still adds a null entry; skipping it would shift the fields
    // of the columns after it.
    for (const GridColumn &column : std::as_const(columns_))
        fields_ << QPointer<Field>(dataSet_ ? dataSet_->findField(column.fieldName) : nullptr);
}

void DataGridModel::defaultColumns()
{
    columns_.clear();
    if (!dataSet_)
        return;
    for (Field *field : dataSet_->fields()) {
        // The title stays empty, which makes titleAt use the field's label when it is asked.
        if (field->isVisible())
            columns_ << GridColumn{field->fieldName(), field->displayWidth(), QString(), false};
    }
}

// Null for a column out of range, a name that wasn't found, or a field deleted since the last
// resolve, so callers test the result.
Field *DataGridModel::fieldAt(int column) const
{
    return column >= 0 && column < fields_.size() ? fields_[column].data() : nullptr;
}

QString DataGridModel::fieldNameAt(int column) const
{
    return column >= 0 && column < columns_.size() ? columns_[column].fieldName : QString();
}

QString DataGridModel::titleAt(int column) const
{
    if (column < 0 || column >= columns_.size())
        return QString();
    if (!columns_[column].title.isEmpty())
        return columns_[column].title;
    const Field *field = fieldAt(column);
    return field ? field->displayLabel() : columns_[column].fieldName;
}

bool DataGridModel::isRightAligned(int column) const
{
    const Field *field = fieldAt(column);
    return field && FieldTypes::isNumeric(field->dataType()) && !isCheckBoxColumn(column);
}

QString DataGridModel::editTextAt(int row, int column) const
{
    const Field *field = fieldAt(column);
    if (!field)
        return QString();
    if (field->dataType() == FieldType::Currency) {
        const QVariant value = field->valueAt(row);
        // Without this test a null amount would read as 0.00, since a null variant converts to
        // zero.
        if (value.isNull())
            return QString();
        QLocale locale;
        // Leaves out the thousands separators: 1234.5 becomes 1234.50 where the locale's decimal
        // sign is a point.
        locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
        return locale.toString(value.toDouble(), 'f', 2);
    }
    return field->displayTextAt(row);
}

int DataGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int DataGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant DataGridModel::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    const int column = index.column();
    if (!index.isValid() || row >= rows_)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole: {
        const Field *field = fieldAt(column);
        if (!field || isCheckBoxColumn(column))
            return QVariant();
        return field->displayTextAt(row);
    }
    case EditTextRole:
        return editTextAt(row, column);
    case Qt::TextAlignmentRole:
        return int((isRightAligned(column) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    case Qt::CheckStateRole: {
        const Field *field = fieldAt(column);
        if (!field || !isCheckBoxColumn(column))
            return QVariant();
        const QVariant value = field->valueAt(row);
        // Null counts as clear, and any other non-zero number as ticked, so -1 and 0.5 both show a
        // tick.
        const bool ticked = !value.isNull() && value.toDouble() != 0;
        return ticked ? Qt::Checked : Qt::Unchecked;
    }
    default:
        return QVariant();
    }
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        // A title of Qty~ordered is returned as two lines.
        if (role == Qt::DisplayRole)
            return titleAt(section).replace(QLatin1Char('~'), QLatin1Char('\n'));
        return QVariant();
    }
    if (role != IndicatorRole)
        return QVariant();
    if (section != current_ || !dataSet_)
        return NoIndicator;
    switch (dataSet_->state()) {
    case Dataset::State::Edit:
        return EditIndicator;
    case Dataset::State::Insert:
        return InsertIndicator;
    default:
        return CurrentIndicator;
    }
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Neither editable nor user-checkable, so a view opens no editor and a click doesn't toggle a
    // check box.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void DataGridModel::resetRows()
{
    beginResetModel();
    insertRowShown_ = dataSet_ && dataSet_->state() == Dataset::State::Insert;
    // With 10 records and an insert under way this gives 11, the new record being row 10. The flag
    // has to be set first because the count depends on it.
    rows_ = dataSet_ ? dataSet_->recordCount() + (insertRowShown_ ? 1 : 0) : 0;
    if (!designed_)
        defaultColumns();
    resolveFields();
    current_ = dataSet_ && dataSet_->isActive() ? dataSet_->currentRow() : -1;
    endResetModel();
}

// A reset while browsing is a new filter (or a close, which clears the mark at once):
// the current row is reported right after it, and the footer update with it.
void DataGridModel::datasetReset()
{
    resetRows();
    refilterPending_ = dataSet_ && dataSet_->state() == Dataset::State::Browse;
}

// The dataset has already changed when it reports a row; the count kept here lets the
// view see the old count until the matching end call.
void DataGridModel::insertRow(int row)
{
    // With 5 records and an insert shown, rows_ is 6. A report of row 5 means the extra row has
    // become a real one, so the count stays at 6 and clearing the flag keeps changeState from
    // removing it. A report of row 2 is an ordinary insertion, and the extra row moves down to
    // stay last.
    if (insertRowShown_ && row == rows_ - 1) {
        insertRowShown_ = false; // the new record is now a row of the snapshot
        changeRow(row);
        return;
    }
    beginInsertRows(QModelIndex(), row, row);
    ++rows_;
    endInsertRows();
}

// Leaves current_ as it is; the new position arrives through moveCurrent.
void DataGridModel::removeRow(int row)
{
    if (row < 0 || row >= rows_)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    --rows_;
    endRemoveRows();
}

void DataGridModel::changeRow(int row)
{
    // Without columns the last index would be built from column -1 and be invalid.
    if (row >= 0 && row < rows_ && !columns_.isEmpty())
        emit dataChanged(index(row, 0), index(row, int(columns_.size()) - 1));
}

void DataGridModel::moveCurrent(int row)
{
    const int old = current_;
    // Set before the signals, because headerData compares against it: on a move from 3 to 7, row 3
    // must already answer that it has no mark. The old row is checked against rows_ since it may
    // have been removed meanwhile.
    current_ = row;
    if (old >= 0 && old < rows_)
        emit indicatorChanged(old);
    refreshIndicator();
    emit currentRowChanged(row);
    // The mark is cleared before the signal goes out, so one reset yields one footer update even
    // if a handler moves the dataset again.
    if (std::exchange(refilterPending_, false))
        emit footerUpdate();
}

// The flag makes repeated reports harmless: with 5 rows, entering the insert state adds row 5
// once, and a cancel takes it away again. If the state ends before insertRow hears of the new
// record, the extra row is removed here and added there, and the count comes out the same.
void DataGridModel::changeState()
{
    const bool inserting = dataSet_ && dataSet_->state() == Dataset::State::Insert;
    if (inserting && !insertRowShown_) {
        beginInsertRows(QModelIndex(), rows_, rows_);
        ++rows_;
        insertRowShown_ = true;
        endInsertRows();
    } else if (!inserting && insertRowShown_) {
        beginRemoveRows(QModelIndex(), rows_ - 1, rows_ - 1);
        --rows_;
        insertRowShown_ = false;
        endRemoveRows();
    }
    if (!dataSet_ || !dataSet_->isActive())
        refilterPending_ = false;
    // Going from browsing to editing leaves the row where it is but changes its mark, so the
    // indicator is refreshed even when no row was added or removed.
    refreshIndicator();
}

void DataGridModel::changeField(Field *field)
{
    // Repaints the whole current row, not just the field's cell; changeRow ignores a current row
    // of -1.
    if (field)
        changeRow(current_);
}

void DataGridModel::refreshIndicator()
{
    if (current_ >= 0 && current_ < rows_)
        emit indicatorChanged(current_);
}

void DataGridModel::announceFooterUpdate()
{
    // The signals that end an operation count only once the dataset is back to browsing; one that
    // arrives in another state gives no update.
    if (dataSet_ && dataSet_->state() == Dataset::State::Browse)
        emit footerUpdate();
}
