/*
 * Reads one article's stock row, refusing to run outside a transaction and adding the engine's own
 * lock clause to the SELECT.
 */
#include "ArticleStock.h"

#include "Connection.h"
#include "Engine.h"
#include "SqlError.h"
#include "Statement.h"

std::optional<ArticleStock::Figures> ArticleStock::atSave(Connection &connection, qint64 article)
{
    if (!connection.inTransaction())
        throw SqlError(QStringLiteral("Остаток товара читается только внутри сохранения."));
    Statement statement(connection, QStringLiteral("SELECT KolTek, CenaTek FROM TovarSum WHERE Id_Tovar = ?1")
                                        + connection.engine()->rowLock());
    statement.bind(1, article);
    // A missing row gives nullopt, which differs from a row whose quantity is 0.
    if (!statement.step())
        return std::nullopt;
    Figures figures;
    figures.quantity = statement.value(0).toInt();
    figures.price = statement.value(1).toDouble();
    return figures;
}
