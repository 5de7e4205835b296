#include "DatabaseFactory.h"

#include "SqliteHandle.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

QString DatabaseFactory::schemaSql()
{
    QFile file(QStringLiteral(":/schema/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the built-in schema is missing");
    return QString::fromUtf8(file.readAll());
}

void DatabaseFactory::createEmpty(const QString &path)
{
    if (QFileInfo::exists(path))
        throw std::runtime_error(path.toStdString() + ": the file already exists");
    try {
        SqliteHandle db(path, true);
        db.exec(schemaSql());
    } catch (...) {
        QFile::remove(path);
        throw;
    }
}
