/*
 * Passes row movement and field reads on to a Dataset, treating a missing, closed or empty one as
 * a source already at its end.
 */
#include "DatasetReportSource.h"

#include "Dataset.h"
#include "Field.h"
#include "ReportError.h"

DatasetReportSource::DatasetReportSource(Dataset *dataSet) : dataSet_(dataSet)
{
}

void DatasetReportSource::first()
{
    if (dataSet_ && dataSet_->isActive())
        dataSet_->first();
}

void DatasetReportSource::next()
{
    if (dataSet_ && dataSet_->isActive())
        dataSet_->next();
}

bool DatasetReportSource::eof() const
{
    return !dataSet_ || !dataSet_->isActive() || dataSet_->isEmpty() || dataSet_->eof();
}

QVariant DatasetReportSource::value(const QString &field) const
{
    if (!dataSet_ || !dataSet_->isActive() || dataSet_->isEmpty())
        return QVariant();
    // Reached only for an open dataset that is not empty; otherwise a null QVariant was returned
    // before the name is looked up.
    const Field *found = dataSet_->findField(field);
    if (!found)
        throw ReportError(QStringLiteral("Поле \"%1\" не найдено в наборе данных %2.").arg(field, dataSet_->objectName()));
    return found->value();
}
