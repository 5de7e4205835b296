/*
 * Fills the program's global state for a test and empties it afterwards, so that the next fixture
 * starts clean.
 */
#include "ShellFixture.h"

#include "ApplicationComponents.h"
#include "DatabaseFactory.h"
#include "ProgramValues.h"
#include "TDMSprav.h"

#include "Connection.h"

ShellFixture::ShellFixture() : dataModule_(new TDMSprav)
{
    ApplicationComponents::add(dataModule_);
    Folders = ProgramFolders::portable(dir_.path());
    makeDatabase(databasePath());
}

ShellFixture::~ShellFixture()
{
    // Also deletes dataModule_, which the constructor registered; the temporary folder goes only
    // after this body, when the components are gone.
    ApplicationComponents::destroyAll();
    Folders = ProgramFolders();
    DBPath.clear();
    CardSortField.clear();
    IniFile.reset();
}

Connection *ShellFixture::connection() const
{
    return dataModule_->ADOConnection1;
}

QString ShellFixture::databasePath() const
{
    return dir_.filePath(QStringLiteral("Velmar.db"));
}

void ShellFixture::makeDatabase(const QString &path)
{
    DatabaseFactory::createEmpty(path);
}
