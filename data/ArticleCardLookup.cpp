/*
 * Finds an article's card by running one query on the borrowed scratch dataset, which is closed
 * before its SQL is replaced and again once the value is read.
 */
#include "ArticleCardLookup.h"

#include "Dataset.h"
#include "Field.h"

#include <QString>

ArticleCardLookup::ArticleCardLookup(Dataset *scratch) : scratch_(scratch) {}

QVariant ArticleCardLookup::cardOf(qint64 article) const
{
    scratch_->close();
    scratch_->setSql({QStringLiteral("Select Id_Card"), QStringLiteral("from Tovar"),
                      QStringLiteral("Where Id=") + QString::number(article)});
    scratch_->open();
    const QVariant card = scratch_->isEmpty() ? QVariant() : scratch_->fieldByName(QStringLiteral("Id_Card"))->value();
    scratch_->close();
    return card;
}
