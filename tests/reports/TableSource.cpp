/*
 * Serves a fixed table held in memory, whose columns are found by name, ignoring case.
 */
#include "TableSource.h"

TableSource::TableSource(const QStringList &fields, const QList<QVariantList> &rows, int current)
    : fields_(fields), rows_(rows), current_(current)
{
}

int TableSource::rowCount() const
{
    return int(rows_.size());
}

int TableSource::currentRow() const
{
    // Without rows there is no current row, whatever the constructor was given.
    return rows_.isEmpty() ? -1 : current_;
}

int TableSource::fieldIndex(const QString &name) const
{
    for (int index = 0; index < fields_.size(); ++index)
        if (fields_[index].compare(name, Qt::CaseInsensitive) == 0)
            return index;
    return -1;
}

QVariant TableSource::value(int row, int field) const
{
    // A column beyond a short row gives an invalid QVariant.
    return rows_[row].value(field);
}
