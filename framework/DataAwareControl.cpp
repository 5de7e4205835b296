#include "DataAwareControl.h"

#include "FieldDataLink.h"
#include "TApplication.h"

#include <QFocusEvent>
#include <QWidget>

DataAwareControl::~DataAwareControl() = default;

DataSource *DataAwareControl::dataSource() const
{
    return dataLink()->dataSource();
}

void DataAwareControl::setDataSource(DataSource *dataSource)
{
    dataLink()->setDataSource(dataSource);
}

QString DataAwareControl::dataField() const
{
    return dataLink()->dataField();
}

void DataAwareControl::setDataField(const QString &fieldName)
{
    dataLink()->setDataField(fieldName);
}

Field *DataAwareControl::field() const
{
    return dataLink()->field();
}

DataAwareControl *DataAwareControl::of(QWidget *widget)
{
    return dynamic_cast<DataAwareControl *>(widget);
}

bool DataAwareControl::leavesControl(const QFocusEvent *event)
{
    switch (event->reason()) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        return false;
    default:
        return true;
    }
}

void DataAwareControl::commitOnLeave(QWidget *control)
{
    try {
        updateRecord();
    } catch (...) {
        control->setFocus();
        TApplication::handleException(std::current_exception());
    }
}
