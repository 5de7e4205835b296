#pragma once

#include "XlsxDataSource.h"

class Dataset;

// A dataset of the program as a data source of the workbook filler: its rows from
// the last opening, its fields by name, its current record. A closed dataset has no rows.
class DatasetXlsxSource : public XlsxDataSource
{
public:
    explicit DatasetXlsxSource(const Dataset *dataSet);

    int rowCount() const override;
    int currentRow() const override;
    int fieldIndex(const QString &name) const override;
    QVariant value(int row, int field) const override;

private:
    const Dataset *dataSet_;
};
