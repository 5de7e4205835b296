#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

// A save that another workstation committed on the same database: the table it wrote
// (lower case: "card", "tovar", "dprodano", "dvozvrat", "ducenka"), the row's key, and
// the article and the card the row belongs to (null where none: a card has no article).
struct ChangeNotice
{
    QString table;
    QVariant id;
    QVariant article;
    QVariant card;
};
Q_DECLARE_METATYPE(ChangeNotice)
