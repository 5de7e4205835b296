/*
 * Turns a QVariant into the storage class and raw value that a statement binds, choosing by the
 * variant's Qt type alone and converting dates through DateSerial.
 */
#include "EngineStatement.h"

#include "DateSerial.h"

EngineStatement::~EngineStatement() = default;

EngineStatement::Bound EngineStatement::boundOf(const QVariant &value)
{
    Bound bound;
    // A null variant of whatever type leaves the defaults, so it binds as Null.
    if (value.isNull())
        return bound;
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        bound.storageClass = StorageClass::Integer;
        bound.integer = value.toLongLong();
        break;
    // An unsigned 64-bit number may not fit qint64, so it goes as a real; above 2^53 a double no
    // longer holds each whole number exactly.
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        bound.storageClass = StorageClass::Real;
        bound.real = value.toDouble();
        break;
    case QMetaType::QDate:
        bound.storageClass = StorageClass::Real;
        bound.real = DateSerial::fromDate(value.toDate());
        break;
    case QMetaType::QDateTime:
        bound.storageClass = StorageClass::Real;
        bound.real = DateSerial::fromDateTime(value.toDateTime());
        break;
    case QMetaType::QByteArray:
        bound.storageClass = StorageClass::Blob;
        bound.bytes = value.toByteArray();
        break;
    default:
        bound.storageClass = StorageClass::Text;
        bound.bytes = value.toString().toUtf8();
    }
    return bound;
}
