/*
 * Compares an entry with the stock and returns every departure found, not just the first; an empty
 * list leaves nothing to ask.
 */
#include "MovementCheck.h"

#include "Kopecks.h"

namespace {

bool otherPrice(const MovementCheck::Entry &entry, const MovementCheck::Stock &stock)
{
    // Kopecks hide binary noise: 0.1 + 0.2 and 0.3 both give 30.
    return Kopecks::of(entry.price) != Kopecks::of(stock.price);
}

} // namespace

QList<MovementCheck::Departure> MovementCheck::goodsLeaving(const Entry &entry, const Stock &stock)
{
    QList<Departure> departures;
    if (entry.quantity > stock.quantity)
        departures << Departure::Quantity;
    if (otherPrice(entry, stock))
        departures << Departure::Price;
    return departures;
}

QList<MovementCheck::Departure> MovementCheck::markdown(const Entry &entry, const Stock &stock)
{
    QList<Departure> departures;
    if (Kopecks::of(entry.markdown) > Kopecks::of(stock.price))
        departures << Departure::Markdown;
    // Unlike goodsLeaving, too small a quantity counts too: 3 against a stock of 5 is a departure.
    if (entry.quantity != stock.quantity)
        departures << Departure::Quantity;
    if (otherPrice(entry, stock))
        departures << Departure::Price;
    return departures;
}
