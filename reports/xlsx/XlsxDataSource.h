#pragma once

#include <QString>
#include <QVariant>

// What the workbook filler reads a data source through: rows of named fields. Values
// are numbers (int, double), dates (QDate, QDateTime), text or bool; null is an empty
// cell.
class XlsxDataSource
{
public:
    virtual ~XlsxDataSource() = default;

    virtual int rowCount() const = 0;
    // The row placeholders outside a named range read; -1 when there is none.
    virtual int currentRow() const = 0;
    // The field's index, found without regard to case; -1 when there is no such field.
    virtual int fieldIndex(const QString &name) const = 0;
    virtual QVariant value(int row, int field) const = 0;
};
