#pragma once

#include <QString>

// The rows the test fixtures start from, kept in one place so that a fixture's store
// is read here and not pieced together in each test. Each is a script of INSERT
// statements for an empty program database.
namespace SeedStores
{
// Two consignors with passports and addresses, three cities (one without streets),
// two cards with goods and one card without, and a sale, a return and a markdown
// (with its act) of the first article. The data-module, record-dialog, goods,
// acts and reference-book fixtures.
QString smallStore();

// Five consignors, five cards (the second closed, the fourth without goods), six
// articles, sales, a return and a markdown: the main window's fixture.
QString fiveCards();

// Three cities and a consignor living in the first: the browsing fixture's lists.
QString threeCities();
}
