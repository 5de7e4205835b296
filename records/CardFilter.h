#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

// The selection that narrows the card list: which cards the filter window's criteria
// let through, written as the text that follows "Where" in qCardGrid's statement
// (CardListStatement). Plain logic: the window reads its controls into a Criteria and
// hands the text to the list.
//
// Typed text (description, article) goes into the statement only as a quoted literal
// with its apostrophes doubled, and '%', '_' and '\' in it match themselves: the
// description is looked for as a substring, the article as a whole, both without
// regard to letter case (the connection's like folds every alphabet).
class CardFilter
{
public:
    struct Criteria
    {
        QVariant numberFrom;        // card numbers; null when the field is empty
        QVariant numberTo;
        QDate dateFrom;             // dates of the cards; invalid when empty
        QDate dateTo;
        bool personGiven = false;   // the consignor's combo has text
        QVariant person;            // the key of that name; null when it names nobody
        bool allSold = false;       // "Весь товар реализован"
        bool byClosing = false;     // "Дата закрытия": open or closed cards only
        bool closed = false;        // "Закрыто (З)": which of the two
        bool itemGiven = false;     // the nomenclature combo has text
        QVariant item;              // the key of that item; null when it names none
        QString description;        // a part of an article's description
        QString article;            // an article code
        QVariant price;             // an article's current price; null when empty
        bool inStock = false;       // "Текущее количество >0"
    };

    // The conditions of the criteria that are set, joined by "And"; empty when none is.
    static QString selection(const Criteria &criteria);

    // An SQL text literal of text: apostrophes doubled, nothing else can end it.
    static QString quoted(const QString &text);
    // text with the wildcards of like and the escape character made literal.
    static QString likeLiteral(const QString &text);

private:
    static QString numbers(const Criteria &criteria);
    static QString dates(const Criteria &criteria);
    static QString closing(const Criteria &criteria);
    static QString holdingGoods(const QString &source, const QString &test);
    static QString keyText(const QVariant &key);
    static QString numberText(const QVariant &number);
};
