#pragma once

#include "Dataset.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>

// One column of a lookup combo's drop-down list: a field of the lookup dataset, its
// width in characters and its title ("~" breaks a title into lines).
struct LookupColumn
{
    QString fieldName;
    int width = 10;
    QString title;
};

// The rows of a lookup dataset as a lookup combo's drop-down list shows them: one
// row per record in the dataset's order, one column per LookupColumn, display texts.
class LookupListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit LookupListModel(QObject *parent = nullptr);

    Dataset *dataSet() const { return dataSet_; }
    void setDataSet(Dataset *dataSet);
    QList<LookupColumn> columns() const { return columns_; }
    void setColumns(const QList<LookupColumn> &columns);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The display text of a record in a column, without moving the dataset.
    QString textAt(int row, int column) const;

signals:
    // The dataset's rows were replaced or changed.
    void rowsChanged();

private:
    void reset();

    QPointer<Dataset> dataSet_;
    QList<LookupColumn> columns_;
};
