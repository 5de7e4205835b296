/*
 * Makes a new store on the chosen engine and runs all the helpers' SQL through one connection to
 * it.
 */
#include "TestDatabase.h"

#include "SeedStores.h"
#include "Statement.h"

// Needs folder_ and server_ declared before path_: both are used while path_ is initialised.
TestDatabase::TestDatabase() : path_(PgTestDatabase::newStore(server_, folder_.filePath(QStringLiteral("Velmar.db"))))
{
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
