#include "ShellFixture.h"

#include "ApplicationComponents.h"
#include "DatabaseFactory.h"
#include "ProgramValues.h"

#include "Connection.h"

ShellFixture::ShellFixture()
    : dataModule_(new QObject), connection_(new Connection(dataModule_))
{
    dataModule_->setObjectName(QStringLiteral("DMSprav"));
    connection_->setObjectName(QStringLiteral("ADOConnection1"));
    ApplicationComponents::add(dataModule_);
    AppDir = dir_.path();
    makeDatabase(databasePath());
}

ShellFixture::~ShellFixture()
{
    ApplicationComponents::destroyAll();
    AppDir.clear();
    DBPath.clear();
    CardSortField.clear();
    IniFile.reset();
}

QString ShellFixture::databasePath() const
{
    return dir_.filePath(QStringLiteral("Velmar.db"));
}

void ShellFixture::makeDatabase(const QString &path)
{
    DatabaseFactory::createEmpty(path);
}
