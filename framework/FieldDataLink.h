#pragma once

#include "DataSource.h"
#include "Dataset.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class Field;

// The tie of one control to one field of a data source. It tells the control to show
// the field again whenever the record, that field or the dataset's state changes, and
// to hand over what the user typed just before the dataset posts. It remembers whether
// the user changed the control since it last showed the field: only such a change is
// ever written back.
class FieldDataLink : public QObject
{
    Q_OBJECT

public:
    explicit FieldDataLink(QObject *parent = nullptr);

    DataSource *dataSource() const { return dataSource_; }
    void setDataSource(DataSource *dataSource);
    QString dataField() const { return dataField_; }
    void setDataField(const QString &fieldName);

    bool isBound() const { return dataSource_ && !dataField_.isEmpty(); }
    // The dataset behind the data source, null when there is none.
    Dataset *dataSet() const;
    // The bound field of an open dataset, found without regard to case; else null.
    Field *field() const;

    bool isModified() const { return modified_; }
    void setModified(bool modified) { modified_ = modified; }

    // Writes a value to the field, putting the record into editing first when it is
    // only being browsed. Throws SqlError when the value does not fit the field.
    void write(const QVariant &value);

signals:
    // The control should show the field again.
    void dataChanged();
    // The dataset is about to post: the control hands over a modified value.
    void updateRecord();

private:
    void onDataChange(Field *field);
    void onStateChange();
    void followDataSet();

    QPointer<DataSource> dataSource_;
    QString dataField_;
    QPointer<Dataset> followed_;
    QMetaObject::Connection beforePost_;
    QMetaObject::Connection dataChange_;
    QMetaObject::Connection stateChange_;
    bool modified_ = false;
};
