/*
 * Keeps a parameter's value as it was given and converts text only when boundValue is called, so a
 * data type set after the value still counts.
 */
#include "Parameter.h"

#include "DateSerial.h"

Parameter::Parameter(const QString &name, FieldType dataType) : name_(name), dataType_(dataType) {}

void Parameter::setValue(const QVariant &value)
{
    value_ = value.isValid() && !value.isNull() ? value : QVariant();
}

QVariant Parameter::boundValue() const
{
    if (value_.isNull() || value_.typeId() != QMetaType::QString)
        return value_;
    const QString text = value_.toString().trimmed();
    bool ok = false;
    if (FieldTypes::isInteger(dataType_)) {
        const qlonglong number = text.toLongLong(&ok);
        if (ok)
            return number;
    } else if (FieldTypes::isNumeric(dataType_)) {
        const double number = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (ok)
            return number;
    } else if (dataType_ == FieldType::Date) {
        const QDate date = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
        if (date.isValid())
            return DateSerial::fromDate(date);
    }
    // Text that does not read as its type, such as "abc" for an integer, goes out unchanged and
    // untrimmed; nothing is thrown here.
    return value_;
}
