#pragma once

#include "ReportDataSource.h"

#include <QStringList>
#include <QVariantList>

#include <vector>

// Rows held in memory: a report source without a database, for label sheets made in
// code, the tests and the benchmarks.
class TableReportSource : public ReportDataSource
{
public:
    TableReportSource(const QStringList &columns, std::vector<QVariantList> rows = {});

    void addRow(const QVariantList &row) { rows_.push_back(row); }
    int rowCount() const { return int(rows_.size()); }

    void first() override { current_ = 0; }
    void next() override { ++current_; }
    bool eof() const override { return current_ >= int(rows_.size()); }
    QVariant value(const QString &field) const override;

private:
    QStringList columns_;
    std::vector<QVariantList> rows_;
    int current_ = 0;
};
