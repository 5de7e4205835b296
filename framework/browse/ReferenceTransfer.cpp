/*
 * Moves the references to one record over to another by running an update for each detail table
 * that the references dataset lists for a master table. The dataset must be filtered to that
 * master first, since the update loop walks whatever rows it currently shows. An exception on the
 * way ends the loop and becomes a message with the last statement.
 */
#include "ReferenceTransfer.h"

#include "Dataset.h"
#include "Field.h"
#include "SchemaNames.h"
#include "SharedModules.h"
#include "SqlError.h"
#include "TApplication.h"

Dataset *ReferenceTransfer::references()
{
    return SharedModules::dataset(SharedQuery::qReferences);
}

void ReferenceTransfer::FilterReferences(const QString &tableName)
{
    Dataset *refs = references();
    if (!refs)
        return;
    // replace changes the string in place, hence the copy. Quotes are doubled to stay inside the
    // literal: O'Neil becomes 'O''Neil'.
    QString value = tableName;
    refs->setFilter(QStringLiteral("Master='") + value.replace(QLatin1Char('\''), QStringLiteral("''"))
                    + QLatin1Char('\''));
    refs->setFiltered(true);
    refs->close();
    refs->open();
    refs->first();
}

void ReferenceTransfer::TransferReferences(const QString &tableName, const QString &sourceId,
                                           const QString &targetId)
{
    // Declared outside the try block so the handler can show its statement; it is still null if
    // getting the query itself failed.
    Dataset *query = nullptr;
    try {
        query = SharedModules::query1();
        FilterReferences(tableName);
        runUpdates(query, sourceId, targetId);
        TApplication::messageBox(
            QStringLiteral("Ссылки перенесены успешно!\rЖелательно обновить все данные:\rСервис/Обновить все"));
    } catch (...) {
        TApplication::messageBox(
            QStringLiteral("Что-то Вы не то делаете!\rИли Select неправильный:\r")
            + (query ? query->sqlText() : QString()));
    }
}

// The statement goes into Query1 before its names are checked, so that a refusal shows
// the statement refused.
void ReferenceTransfer::runUpdates(Dataset *query, const QString &sourceId, const QString &targetId)
{
    Dataset *refs = references();
    if (!refs)
        return;
    for (refs->first(); !refs->eof(); refs->next()) {
        const QString detail = refs->fieldByName(QStringLiteral("Detail"))->asString();
        const QString idMaster = refs->fieldByName(QStringLiteral("Id_Master"))->asString();
        query->close();
        query->clearSql();
        query->setSql(updateStatement(detail, idMaster, sourceId, targetId));
        checkNames(query, detail, idMaster);
        // An id that yields no bare number would leave the statement without a value after its
        // equals sign.
        if (SchemaNames::bareId(sourceId).isEmpty() || SchemaNames::bareId(targetId).isEmpty())
            throw SqlError(QStringLiteral("Код записи не число"));
        query->execSql();
    }
}

void ReferenceTransfer::checkNames(Dataset *query, const QString &detail, const QString &idMaster)
{
    Connection *connection = query->connection();
    if (!SchemaNames::isTable(connection, detail) || !SchemaNames::hasColumn(connection, detail, idMaster))
        throw SqlError(QStringLiteral("Нет таблицы %1 с полем %2").arg(detail, idMaster));
}

// For detail Orders, field IdClient, source 5 and target 7 the lines read, quoting of names aside:
// Update Orders, Set IdClient=7, where IdClient=5.
QStringList ReferenceTransfer::updateStatement(const QString &detail, const QString &idMaster,
                                               const QString &sourceId, const QString &targetId)
{
    const QString column = SchemaNames::quoted(idMaster);
    return {QStringLiteral("Update ") + SchemaNames::quoted(detail),
            QStringLiteral("Set ") + column + QLatin1Char('=') + SchemaNames::bareId(targetId),
            QStringLiteral("where ") + column + QLatin1Char('=') + SchemaNames::bareId(sourceId)};
}
