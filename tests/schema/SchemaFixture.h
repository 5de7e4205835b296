#pragma once

#include "Connection.h"
#include "PgTestDatabase.h"

#include <QTemporaryDir>
#include <QVariant>
#include <QVariantMap>

#include <memory>

// A fresh empty program database with a connection to it and small helpers to run SQL
// on it directly: a file in a temporary folder, or, in the copy of a test that runs on
// the server (PgTestDatabase::serverChosen), a database of its own on the tests' server.
class SchemaFixture
{
public:
    SchemaFixture();
    // Works on an existing database file instead.
    explicit SchemaFixture(const QString &existingPath);

    // The file's path or the server database's postgresql:// address.
    QString path() const { return path_; }
    Connection &connection() { return *connection_; }
    bool onServer() const { return server_ != nullptr; }

    // Runs statements; throws SqlError.
    void exec(const QString &sql);
    // The first column of the first row (null when there is none); throws SqlError.
    QVariant value(const QString &sql, const QVariantMap &params = {});
    // Every row, columns joined by '|', rows in order; each value as the file's engine
    // writes it in text ("NULL", 12, 45001.0, 0.3), whichever engine runs.
    QStringList rows(const QString &sql, const QVariantMap &params = {});
    // The database's error message for a statement that must fail; empty when it ran.
    QString errorOf(const QString &sql);

    // A city, a person, a card of day 45000 and a unit "ШТ" (id 1) exist; adds an
    // article with the given receipt quantity and price to card cardId.
    void addCard(int cardId);
    void addArticle(int id, int cardId, int kol1, double cena1);

private:
    QTemporaryDir dir_;
    std::unique_ptr<PgTestDatabase> server_;
    QString path_;
    std::unique_ptr<Connection> connection_;
};
