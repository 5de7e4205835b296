#pragma once

#include "Connection.h"
#include "PgTestDatabase.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

// An empty program database with an open connection to it and a few helpers to fill it
// and look into it behind the datasets' backs: a file in a temporary folder, or, in the
// copy of a test that runs on the server (PgTestDatabase::serverChosen), a database of
// its own on the tests' server.
class TestDatabase
{
public:
    TestDatabase();

    // The file's path or the server database's postgresql:// address: what another
    // connection opens to reach the same store.
    QString path() const { return path_; }
    Connection &connection() { return *connection_; }
    bool onServer() const { return server_ != nullptr; }

    // Runs statements on the fixture's own connection.
    void exec(const QString &sql);
    // The first column of the first row of a query, null when it has no row.
    QVariant scalar(const QString &sql);

    // A small store: two cities (one without streets), streets, persons, two cards with
    // goods and one card without, and movements of the first article.
    void fillSmallStore();

private:
    QTemporaryDir folder_;
    std::unique_ptr<PgTestDatabase> server_;
    QString path_;
    std::unique_ptr<Connection> connection_;
};
