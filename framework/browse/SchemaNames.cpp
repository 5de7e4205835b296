/*
 * Looks up names and ids that arrive as data before they go into SQL text. The two lookups share
 * one helper, so a closed or absent connection, an empty name or an unknown name gives false
 * instead of an error.
 */
#include "SchemaNames.h"

#include "Connection.h"
#include "Engine.h"

namespace {

std::optional<Engine::Source> sourceOf(Connection *connection, const QString &name)
{
    if (name.isEmpty() || !connection || !connection->isOpen())
        return std::nullopt;
    return connection->engine()->source(name);
}

} // namespace

// The engine's catalogue (a file's or a server's), names found without regard to case.
bool SchemaNames::isTable(Connection *connection, const QString &name, bool viewsToo)
{
    const std::optional<Engine::Source> source = sourceOf(connection, name);
    return source && (viewsToo || !source->isView);
}

bool SchemaNames::hasColumn(Connection *connection, const QString &table, const QString &column)
{
    const std::optional<Engine::Source> source = sourceOf(connection, table);
    return !column.isEmpty() && source && source->columns.contains(column, Qt::CaseInsensitive);
}

QString SchemaNames::quoted(const QString &name)
{
    QString inner = name;
    // Doubling the bracket keeps it from ending the identifier early: a]b becomes [a]]b].
    return QLatin1Char('[') + inner.replace(QLatin1Char(']'), QStringLiteral("]]")) + QLatin1Char(']');
}

QString SchemaNames::bareId(const QString &id)
{
    bool ok = false;
    // " 007 " gives 7, while "12a" or a number beyond 64 bits leaves ok false and gives an empty
    // text.
    const qint64 value = id.trimmed().toLongLong(&ok);
    return ok ? QString::number(value) : QString();
}
