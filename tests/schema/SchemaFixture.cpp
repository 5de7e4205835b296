/*
 * Opens a program database and runs SQL on it, giving results as text so that one expected value
 * serves both engines. value reads through rows, which steps the statement in runStatement and
 * formats columns with textOf; exec and errorOf go straight to the connection. addCard comes
 * before addArticle, whose row refers to the card and to item 1.
 */
#include "SchemaFixture.h"

#include "SqlError.h"
#include "Statement.h"

namespace {

// A value in the text that the file's engine gives for it: a real keeps a decimal point.
QString textOf(const Statement &statement, int column)
{
    const QVariant value = statement.value(column);
    switch (statement.storageClass(column)) {
    case StorageClass::Null:
        return QStringLiteral("NULL");
    case StorageClass::Real: {
        // Fifteen digits print 0.1 + 0.2 as 0.3. A whole number gets its ".0" back, as in 45001.0;
        // an exponent already marks a real.
        QString text = QString::number(value.toDouble(), 'g', 15);
        if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
            text += QStringLiteral(".0");
        return text;
    }
    default:
        return value.toString();
    }
}

// Steps one statement and gives each row's columns as text joined by '|'.
QStringList runStatement(Connection &connection, const QString &sql, const QVariantMap &params)
{
    // Parameters are held by the connection, so they are set before the statement is built and
    // cleared on both ways out, or the next statement would find them.
    connection.setStatementParams(params);
    QStringList rows;
    try {
        Statement statement(connection, sql);
        while (statement.step()) {
            QStringList columns;
            for (int i = 0; i < statement.columnCount(); ++i)
                columns << textOf(statement, i);
            rows << columns.join(QLatin1Char('|'));
        }
    } catch (...) {
        connection.setStatementParams({});
        throw;
    }
    connection.setStatementParams({});
    return rows;
}

} // namespace

// path_ is built from dir_ and server_, so these must stay declared before it. connection_ is
// declared last and so closes before the server database and the folder go.
SchemaFixture::SchemaFixture() : path_(PgTestDatabase::newStore(server_, dir_.filePath(QStringLiteral("test.db"))))
{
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
    // A value comes back as text, 12 as "12"; an empty text is not null.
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
    // The shared rows may already exist from an earlier card, so their conflicts are ignored; the
    // card itself must be new.
    exec(QStringLiteral("INSERT INTO Gorod (id, Name) VALUES (1, 'ТВЕРЬ') ON CONFLICT DO NOTHING;"
                        "INSERT INTO Fiz (id, Name, ID_Gorod) VALUES (1, 'ИВАНОВ И.И.', 1) ON CONFLICT DO NOTHING;"
                        "INSERT INTO Predmet (id, Name) VALUES (1, 'ПАЛЬТО') ON CONFLICT DO NOTHING;"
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
