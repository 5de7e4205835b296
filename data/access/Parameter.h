#pragma once

#include "FieldType.h"

#include <QString>
#include <QVariant>

// A named parameter of a dataset (":Name" in its SQL, or read by a saved query through
// param('Name')). Every parameter starts null; a null parameter matches no row.
class Parameter
{
public:
    explicit Parameter(const QString &name, FieldType dataType = FieldType::Unknown);

    QString name() const { return name_; }
    FieldType dataType() const { return dataType_; }
    void setDataType(FieldType type) { dataType_ = type; }

    QVariant value() const { return value_; }
    void setValue(const QVariant &value);
    bool isNull() const { return value_.isNull(); }
    void clear() { value_ = QVariant(); }

    // The value as the statement receives it: text given to a numeric or date
    // parameter is converted when it reads as one; otherwise it goes as it is.
    QVariant boundValue() const;

private:
    QString name_;
    FieldType dataType_;
    QVariant value_;
};
