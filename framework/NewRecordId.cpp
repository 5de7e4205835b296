/*
 * Decides whether a dataset's id can be filled in and reads the current maximum through the shared
 * scratch query.
 */
#include "NewRecordId.h"

#include "Dataset.h"
#include "Field.h"
#include "FieldType.h"
#include "SharedModules.h"

Field *NewRecordId::keyField(const Dataset *edited)
{
    Field *id = edited->findField(QStringLiteral("id"));
    if (!id || id->kind() != Field::Kind::Data || !FieldTypes::isInteger(id->dataType()))
        return nullptr;
    return id;
}

qint64 NewRecordId::greatest(const Dataset *edited)
{
    Dataset *query = SharedModules::query1();
    query->close();
    query->setSql({QStringLiteral("Select Max(id) as MaxID"), edited->sql().value(1)});
    query->open();
    const qint64 maxId = query->fieldByName(QStringLiteral("MaxID"))->asLargeInt();
    query->close();
    return maxId;
}
