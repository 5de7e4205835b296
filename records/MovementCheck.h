#pragma once

#include <QList>

// The stock and price rules of a new movement of an article: where what the user
// entered departs from the article's current quantity KolTek and current price CenaTek.
// Each departure is a question to the user, asked in the order given here; money is
// compared as whole kopecks (Kopecks), an empty field counts as 0.
class MovementCheck
{
public:
    enum class Departure {
        Markdown, // the markdown is greater than the current price
        Quantity, // not the quantity the rule wants
        Price,    // not the current price
    };

    struct Entry
    {
        int quantity = 0;     // Kol
        double price = 0;     // Cena, per unit
        double markdown = 0;  // Minus, markdowns only
    };

    struct Stock
    {
        int quantity = 0;     // KolTek
        double price = 0;     // CenaTek
    };

    // A sale or a return, goods leaving the store: not more than the stock, at the
    // current price.
    static QList<Departure> goodsLeaving(const Entry &entry, const Stock &stock);
    // A markdown: not below a price of zero (equal amounts pass), of the whole stock,
    // from the current price.
    static QList<Departure> markdown(const Entry &entry, const Stock &stock);
};
