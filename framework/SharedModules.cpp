/*
 * Finds the shared queries and the connection by module and object name on each call, keeping no
 * pointers of its own. A missing module gives null, which only query1() turns into an exception.
 */
#include "SharedModules.h"

#include "ApplicationComponents.h"
#include "Connection.h"
#include "Dataset.h"

#include <stdexcept>

Dataset *SharedModules::dataset(SharedQuery::Name query)
{
    return dataset("DMSprav", SharedQuery::name(query));
}

Dataset *SharedModules::qConst()
{
    return dataset(SharedQuery::qConst);
}

Connection *SharedModules::connection()
{
    const QObject *module = ApplicationComponents::find(QStringLiteral("DMSprav"));
    // findChild matches the object name exactly, letter case included, unlike the comparison in
    // dataset().
    return module ? module->findChild<Connection *>(QStringLiteral("ADOConnection1")) : nullptr;
}

Dataset *SharedModules::query1()
{
    if (Dataset *query = findQuery1())
        return query;
    throw std::runtime_error("Не создан модуль DmSqlAdd с запросом Query1");
}

Dataset *SharedModules::findQuery1()
{
    return dataset("DmSqlAdd", QStringLiteral("Query1"));
}

// Component names are compared without regard to case.
Dataset *SharedModules::dataset(const char *module, const QString &name)
{
    const QObject *owner = ApplicationComponents::find(QLatin1String(module));
    if (!owner)
        return nullptr;
    // The search covers nested children as well, and the first match is returned.
    for (Dataset *candidate : owner->findChildren<Dataset *>()) {
        if (candidate->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    return nullptr;
}
