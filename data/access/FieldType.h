#pragma once

#include "StorageClass.h"

#include <QString>

// The kinds of value a field holds. Dates are kept by the database as day numbers
// (see DateSerial); Currency is money, a double shown with the rouble sign.
enum class FieldType {
    Unknown,
    String,
    SmallInt,
    Integer,
    LargeInt,
    Boolean,
    Float,
    Currency,
    Date,
    Blob,
};

namespace FieldTypes {

bool isInteger(FieldType type);
bool isNumeric(FieldType type);

// The type of a column that no declared field describes: from its declared SQL type,
// else from the storage class of its values (Null when all are null).
// The schema keeps dates and money in REAL columns, so those are recognised by the
// program's column names (DateZ, DateV, DR, Kogda; Cena, Cena1, Minus, CenaPosle).
FieldType forColumn(const QString &name, const QString &declaredType, StorageClass storageClass);

bool isDateColumnName(const QString &name);
bool isMoneyColumnName(const QString &name);

} // namespace FieldTypes
