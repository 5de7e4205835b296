#include "FieldDataLink.h"

#include "DataSource.h"
#include "Dataset.h"
#include "Field.h"

FieldDataLink::FieldDataLink(QObject *parent) : QObject(parent) {}

void FieldDataLink::setDataSource(DataSource *dataSource)
{
    if (dataSource_ == dataSource)
        return;
    disconnect(dataChange_);
    disconnect(stateChange_);
    dataSource_ = dataSource;
    if (dataSource_) {
        dataChange_ = connect(dataSource_, &DataSource::dataChange, this, &FieldDataLink::onDataChange);
        stateChange_ = connect(dataSource_, &DataSource::stateChange, this, &FieldDataLink::onStateChange);
    }
    onStateChange();
}

void FieldDataLink::setDataField(const QString &fieldName)
{
    dataField_ = fieldName;
    onStateChange();
}

Dataset *FieldDataLink::dataSet() const
{
    return dataSource_ ? dataSource_->dataSet() : nullptr;
}

Field *FieldDataLink::field() const
{
    Dataset *data = dataSet();
    if (!data || !data->isActive() || dataField_.isEmpty())
        return nullptr;
    return data->findField(dataField_);
}

void FieldDataLink::write(const QVariant &value)
{
    Field *target = field();
    if (!target)
        return;
    if (!target->dataSet()->isEditing())
        target->dataSet()->edit();
    target->setValue(value);
    modified_ = false;
}

void FieldDataLink::onDataChange(Field *field)
{
    followDataSet();
    if (!field || field->fieldName().compare(dataField_, Qt::CaseInsensitive) == 0) {
        modified_ = false;
        emit dataChanged();
    }
}

// A control keeps what the user typed while the record merely enters editing (another
// control's change may cause that); posting, cancelling and closing show the field again.
void FieldDataLink::onStateChange()
{
    followDataSet();
    Dataset *data = dataSet();
    if (modified_ && data && data->isEditing())
        return;
    modified_ = false;
    emit dataChanged();
}

// The data source may be given its dataset after the control was bound, or another
// one later: the post hook follows whichever dataset it has now.
void FieldDataLink::followDataSet()
{
    Dataset *current = dataSet();
    if (followed_ == current)
        return;
    disconnect(beforePost_);
    followed_ = current;
    if (current)
        beforePost_ = connect(current, &Dataset::beforePost, this, [this] {
            if (modified_)
                emit updateRecord();
        });
}
