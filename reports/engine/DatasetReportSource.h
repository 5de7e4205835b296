#pragma once

#include "ReportDataSource.h"

#include <QPointer>

class Dataset;

// A dataset of the program's data-access layer as a report data source. Moving it moves
// the dataset itself, so the data module's master-detail links follow (the movements of
// the current article reopen when the goods move). A closed dataset has no rows.
class DatasetReportSource : public ReportDataSource
{
public:
    explicit DatasetReportSource(Dataset *dataSet);

    void first() override;
    void next() override;
    bool eof() const override;
    QVariant value(const QString &field) const override;

private:
    QPointer<Dataset> dataSet_;
};
