/*
 * Lets the workbook filler read a dataset by row and field number, without owning or moving it.
 */
#include "DatasetXlsxSource.h"

#include "Dataset.h"
#include "Field.h"

DatasetXlsxSource::DatasetXlsxSource(const Dataset *dataSet) : dataSet_(dataSet) {}

int DatasetXlsxSource::rowCount() const
{
    return dataSet_ && dataSet_->isActive() ? dataSet_->recordCount() : 0;
}

int DatasetXlsxSource::currentRow() const
{
    // With no rows there is no current one, so the answer is -1.
    return rowCount() > 0 ? dataSet_->currentRow() : -1;
}

int DatasetXlsxSource::fieldIndex(const QString &name) const
{
    if (!dataSet_)
        return -1;
    const QList<Field *> &fields = dataSet_->fields();
    for (int index = 0; index < fields.size(); ++index)
        if (fields[index]->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return index;
    return -1;
}

QVariant DatasetXlsxSource::value(int row, int field) const
{
    // Checks nothing itself: the caller passes a row below rowCount() and an index that
    // fieldIndex() found.
    return dataSet_->field(field)->valueAt(row);
}
