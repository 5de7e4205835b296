/*
 * Decides which FieldType a query column gets when only its name, declared SQL type and storage
 * class are known. forColumn tries the declared type first, falls back on the storage class, and
 * then lets the column's name turn a Float into a date or money.
 */
#include "FieldType.h"

#include <QStringList>

namespace FieldTypes {

bool isInteger(FieldType type)
{
    return type == FieldType::SmallInt || type == FieldType::Integer || type == FieldType::LargeInt;
}

bool isNumeric(FieldType type)
{
    return isInteger(type) || type == FieldType::Float || type == FieldType::Currency;
}

// DR and Kogda must match as whole names, the other two as endings, so "AktDateZ" is a date too.
// Letter case does not matter.
bool isDateColumnName(const QString &name)
{
    return name.compare(QLatin1String("DR"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("Kogda"), Qt::CaseInsensitive) == 0
        || name.endsWith(QLatin1String("DateZ"), Qt::CaseInsensitive)
        || name.endsWith(QLatin1String("DateV"), Qt::CaseInsensitive);
}

bool isMoneyColumnName(const QString &name)
{
    // Prices, and the amounts derived from them, which the database rounds to kopecks.
    static const QStringList money = {
        "Cena", "Cena1", "Minus", "CenaPosle", "CenaTek", "Kol1Cena1", "SumPKolCena", "SumVKolCena",
        "SumMinus", "pKolCena", "vKolCena", "SumTek", "SumUcenka", "SumUcenki", "SumDo", "SumPosle",
        "Komissiya", "KVyplate"};
    // Whole names only: "cena1" is money, "Cena2" is not.
    return money.contains(name, Qt::CaseInsensitive);
}

namespace {

FieldType fromDeclaredType(const QString &declared)
{
    const QString type = declared.toUpper();
    // Matches by substring, in the order of SQLite's affinity rules. "BIGINT" and "SMALLINT" both
    // give Integer, "VARCHAR(20)" gives String, and "NUMERIC(10,2)" matches nothing and stays
    // Unknown.
    if (type.contains(QLatin1String("INT")))
        return FieldType::Integer;
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("TEXT"))
        || type.contains(QLatin1String("CLOB")))
        return FieldType::String;
    if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA"))
        || type.contains(QLatin1String("DOUB")))
        return FieldType::Float;
    if (type.contains(QLatin1String("BLOB")))
        return FieldType::Blob;
    return FieldType::Unknown;
}

FieldType fromStorageClass(StorageClass storageClass)
{
    switch (storageClass) {
    case StorageClass::Integer:
        return FieldType::Integer;
    case StorageClass::Real:
        return FieldType::Float;
    case StorageClass::Blob:
        return FieldType::Blob;
    // Text, and also Null, when the column offers no value to judge by.
    default:
        return FieldType::String;
    }
}

} // namespace

FieldType forColumn(const QString &name, const QString &declaredType, StorageClass storageClass)
{
    FieldType type = declaredType.isEmpty() ? FieldType::Unknown : fromDeclaredType(declaredType);
    if (type == FieldType::Unknown)
        type = fromStorageClass(storageClass);
    // Only Float is refined, so an INTEGER column named DR stays an Integer.
    if (type == FieldType::Float) {
        if (isDateColumnName(name))
            return FieldType::Date;
        if (isMoneyColumnName(name))
            return FieldType::Currency;
    }
    return type;
}

} // namespace FieldTypes
