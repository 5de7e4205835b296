/*
 * Ties a data source to one dataset at a time and passes that dataset's notices on as signals
 * while enabled.
 */
#include "DataSource.h"

#include "Dataset.h"

DataSource::DataSource(QObject *parent) : QObject(parent) {}

DataSource::~DataSource()
{
    setDataSet(nullptr);
}

// Out of line: QPointer<Dataset> needs the whole class, which DataSource.h does not include.
Dataset *DataSource::dataSet() const
{
    return dataSet_;
}

void DataSource::setDataSet(Dataset *dataSet)
{
    if (dataSet_ == dataSet)
        return;
    // The old dataset is told before the pointer moves on, so the source leaves one before joining
    // another.
    if (dataSet_)
        dataSet_->detachDataSource(this);
    dataSet_ = dataSet;
    if (dataSet_)
        dataSet_->attachDataSource(this);
}

void DataSource::notifyDataChange(Field *field)
{
    if (enabled_)
        emit dataChange(field);
}

void DataSource::notifyStateChange()
{
    if (enabled_)
        emit stateChange();
}
