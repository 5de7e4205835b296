#include "SharedModules.h"

#include "ApplicationComponents.h"
#include "Dataset.h"

#include <stdexcept>

Dataset *SharedModules::dataset(const QString &module, const QString &name)
{
    const QObject *owner = ApplicationComponents::find(module);
    if (!owner)
        return nullptr;
    for (Dataset *candidate : owner->findChildren<Dataset *>()) {
        if (candidate->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    return nullptr;
}

Dataset *SharedModules::qConst()
{
    return dataset(QStringLiteral("DMSprav"), QStringLiteral("qConst"));
}

Dataset *SharedModules::query1()
{
    if (Dataset *query = dataset(QStringLiteral("DmSqlAdd"), QStringLiteral("Query1")))
        return query;
    throw std::runtime_error("Не создан модуль DmSqlAdd с запросом Query1");
}
