#pragma once

#include "Connection.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

// An empty program database in a temporary folder, with an open connection to it and
// a few helpers to fill it and look into it behind the datasets' backs.
class TestDatabase
{
public:
    TestDatabase();

    QString path() const { return path_; }
    Connection &connection() { return *connection_; }

    // Runs statements on the fixture's own connection.
    void exec(const QString &sql);
    // The first column of the first row of a query, null when it has no row.
    QVariant scalar(const QString &sql);

    // A small store: two cities (one without streets), streets, persons, two cards with
    // goods and one card without, and movements of the first article.
    void fillSmallStore();

private:
    QTemporaryDir folder_;
    QString path_;
    std::unique_ptr<Connection> connection_;
};
