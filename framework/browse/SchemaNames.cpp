#include "SchemaNames.h"

#include "Dataset.h"
#include "Field.h"
#include "Parameter.h"

namespace {

// True when the query, given its one parameter, yields a row.
bool yieldsRow(Connection *connection, const QStringList &sql, const QVariantMap &values)
{
    if (!connection || !connection->isOpen())
        return false;
    Dataset query(connection);
    query.setSql(sql);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        query.paramByName(it.key())->setValue(it.value());
    query.open();
    return query.recordCount() > 0;
}

} // namespace

bool SchemaNames::isTable(Connection *connection, const QString &name, bool viewsToo)
{
    const QString types = viewsToo ? QStringLiteral("('table', 'view')") : QStringLiteral("('table')");
    return !name.isEmpty()
        && yieldsRow(connection,
                     {QStringLiteral("Select name"), QStringLiteral("From sqlite_master"),
                      QStringLiteral("Where type In ") + types + QStringLiteral(" And name = :Name COLLATE NOCASE")},
                     {{QStringLiteral("Name"), name}});
}

bool SchemaNames::hasColumn(Connection *connection, const QString &table, const QString &column)
{
    return !column.isEmpty() && isTable(connection, table, true)
        && yieldsRow(connection,
                     {QStringLiteral("Select name"), QStringLiteral("From pragma_table_info(:Tab)"),
                      QStringLiteral("Where name = :Col COLLATE NOCASE")},
                     {{QStringLiteral("Tab"), table}, {QStringLiteral("Col"), column}});
}

QString SchemaNames::quoted(const QString &name)
{
    QString inner = name;
    return QLatin1Char('[') + inner.replace(QLatin1Char(']'), QStringLiteral("]]")) + QLatin1Char(']');
}

QString SchemaNames::bareId(const QString &id)
{
    bool ok = false;
    const qint64 value = id.trimmed().toLongLong(&ok);
    return ok ? QString::number(value) : QString();
}
