/*
 * Shows an open dataset to Qt views as a table without keeping a copy of its rows. Cell requests
 * pass through textAt to the dataset's fields. The dataset signals connected in setDataSet all end
 * in reset, which makes the views ask for everything again.
 */
#include "LookupListModel.h"

#include "Dataset.h"
#include "Field.h"

LookupListModel::LookupListModel(QObject *parent) : QAbstractTableModel(parent) {}

void LookupListModel::setDataSet(Dataset *dataSet)
{
    if (dataSet_ == dataSet)
        return;
    // Without this the former dataset would go on resetting the model, and choosing it again later
    // would connect its signals twice.
    if (dataSet_)
        disconnect(dataSet_, nullptr, this, nullptr);
    dataSet_ = dataSet;
    if (dataSet_) {
        connect(dataSet_, &Dataset::rowsReset, this, &LookupListModel::reset);
        // A re-read announces its rows before it counts as open; look again once it does.
        connect(dataSet_, &Dataset::afterOpen, this, &LookupListModel::reset);
        connect(dataSet_, &Dataset::rowInserted, this, &LookupListModel::reset);
        connect(dataSet_, &Dataset::rowRemoved, this, &LookupListModel::reset);
        connect(dataSet_, &Dataset::rowChanged, this, &LookupListModel::reset);
    }
    reset();
}

void LookupListModel::setColumns(const QList<LookupColumn> &columns)
{
    // Unlike reset(), this does not emit rowsChanged: the records stay the same, only the columns
    // over them change.
    beginResetModel();
    columns_ = columns;
    endResetModel();
}

int LookupListModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so a valid parent gets 0.
    if (parent.isValid() || !dataSet_ || !dataSet_->isActive())
        return 0;
    return dataSet_->recordCount();
}

int LookupListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant LookupListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return QVariant();
    return textAt(index.row(), index.column());
}

QVariant LookupListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
        return QVariant();
    // A copy, because replace() works in place and columns_ must keep its "~" marks.
    QString title = columns_.at(section).title;
    return title.replace(QLatin1Char('~'), QLatin1Char('\n'));
}

QString LookupListModel::textAt(int row, int column) const
{
    if (!dataSet_ || !dataSet_->isActive() || row < 0 || row >= dataSet_->recordCount() || column < 0
        || column >= columns_.size())
        return QString();
    // Looked up by name on each call; a column whose field is not found shows blank cells.
    const Field *field = dataSet_->findField(columns_.at(column).fieldName);
    return field ? field->displayTextAt(row) : QString();
}

// The dataset has already changed when it says so: the model starts over.
void LookupListModel::reset()
{
    beginResetModel();
    endResetModel();
    emit rowsChanged();
}
