#pragma once

#include "XlsxDataSource.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

// A data source of fixed rows, for the workbook filler's tests and benchmark.
class TableSource : public XlsxDataSource
{
public:
    TableSource(const QStringList &fields, const QList<QVariantList> &rows, int current = 0);

    int rowCount() const override;
    int currentRow() const override;
    int fieldIndex(const QString &name) const override;
    QVariant value(int row, int field) const override;

private:
    QStringList fields_;
    QList<QVariantList> rows_;
    int current_;
};
