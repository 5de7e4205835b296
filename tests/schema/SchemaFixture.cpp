#include "SchemaFixture.h"

#include "DatabaseFactory.h"
#include "SqlError.h"

#include <sqlite3.h>

namespace {

// Steps one statement and gives each row's columns as text joined by '|'.
QStringList runStatement(Connection &connection, const QString &sql, const QVariantMap &params)
{
    connection.setStatementParams(params);
    sqlite3_stmt *statement = nullptr;
    sqlite3 *db = connection.handle();
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
        throw SqlError(QString::fromUtf8(sqlite3_errmsg(db)));
    QStringList rows;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        QStringList columns;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, i));
            columns << (text ? QString::fromUtf8(text) : QStringLiteral("NULL"));
        }
        rows << columns.join(QLatin1Char('|'));
    }
    const QString error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(statement);
    connection.setStatementParams({});
    if (rc != SQLITE_DONE)
        throw SqlError(error);
    return rows;
}

} // namespace

SchemaFixture::SchemaFixture()
{
    path_ = dir_.filePath(QStringLiteral("test.db"));
    DatabaseFactory::createEmpty(path_);
    connection_ = std::make_unique<Connection>();
    connection_->open(path_);
}

SchemaFixture::SchemaFixture(const QString &existingPath) : path_(existingPath)
{
    connection_ = std::make_unique<Connection>();
    connection_->open(path_);
}

void SchemaFixture::exec(const QString &sql)
{
    connection_->execute(sql);
}

QVariant SchemaFixture::value(const QString &sql, const QVariantMap &params)
{
    const QStringList all = rows(sql, params);
    if (all.isEmpty())
        return {};
    const QString first = all.first().section(QLatin1Char('|'), 0, 0);
    return first == QLatin1String("NULL") ? QVariant() : QVariant(first);
}

QStringList SchemaFixture::rows(const QString &sql, const QVariantMap &params)
{
    return runStatement(*connection_, sql, params);
}

QString SchemaFixture::errorOf(const QString &sql)
{
    try {
        exec(sql);
    } catch (const SqlError &error) {
        return error.message();
    }
    return {};
}

void SchemaFixture::addCard(int cardId)
{
    exec(QStringLiteral("INSERT OR IGNORE INTO Gorod (id, Name) VALUES (1, 'ТВЕРЬ');"
                        "INSERT OR IGNORE INTO Fiz (id, Name, ID_Gorod) VALUES (1, 'ИВАНОВ И.И.', 1);"
                        "INSERT OR IGNORE INTO Predmet (id, Name) VALUES (1, 'ПАЛЬТО');"
                        "INSERT INTO Card (ID, id_Fiz, DateZ) VALUES (%1, 1, 45000)")
             .arg(cardId));
}

void SchemaFixture::addArticle(int id, int cardId, int kol1, double cena1)
{
    exec(QStringLiteral("INSERT INTO Tovar (Id, Id_Card, Id_Predmet, ID_EdIzm, Kol1, Cena1, Procent) "
                        "VALUES (%1, %2, 1, 1, %3, %4, 20)")
             .arg(id)
             .arg(cardId)
             .arg(kol1)
             .arg(cena1, 0, 'f', 2));
}
