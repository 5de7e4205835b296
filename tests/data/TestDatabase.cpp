#include "TestDatabase.h"

#include "DatabaseFactory.h"
#include "SeedStores.h"
#include "Statement.h"

#include <stdexcept>

TestDatabase::TestDatabase()
{
    if (PgTestDatabase::serverChosen()) {
        server_ = std::make_unique<PgTestDatabase>(PgTestDatabase::Content::ProgramStore);
        if (server_->address().isEmpty())
            throw std::runtime_error(server_->error().toStdString());
        path_ = server_->address();
    } else {
        path_ = folder_.filePath(QStringLiteral("Velmar.db"));
        DatabaseFactory::createEmpty(path_);
    }
    connection_ = std::make_unique<Connection>();
    connection_->open(path_);
}

void TestDatabase::exec(const QString &sql)
{
    connection_->execute(sql);
}

QVariant TestDatabase::scalar(const QString &sql)
{
    Statement statement(*connection_, sql);
    return statement.step() ? statement.value(0) : QVariant();
}

void TestDatabase::fillSmallStore()
{
    exec(SeedStores::smallStore());
}
