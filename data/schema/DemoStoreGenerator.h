#pragma once

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

class SqliteHandle;

// How much a generated demo store holds.
struct DemoStoreSize
{
    int persons = 0;
    int cards = 0;
    int articles = 0;   // spread over the cards
    int movements = 0;  // sales, returns and markdowns together
    int years = 1;      // cards are dated over this many years up to today
    int actsPerYear = 0;

    static DemoStoreSize small();   // a shop a newcomer can look around in
    static DemoStoreSize large();   // twenty years of a busy shop, for benchmarks
};

// Fills an empty database with a realistic, deterministic demo store: the same
// seed and size always give the same rows.
class DemoStoreGenerator
{
public:
    DemoStoreGenerator(SqliteHandle &db, quint32 seed);

    // Dates end at lastDay (a day number); by default today.
    void generate(const DemoStoreSize &size, int lastDay = 0);

private:
    void addReferenceBooks();
    void addPersons(int count);
    void addCardsAndGoods(const DemoStoreSize &size, int firstDay, int lastDay);
    void addMarkdownActs(const DemoStoreSize &size, int firstDay, int lastDay);
    QString pick(const QStringList &list);
    int between(int low, int high);

    SqliteHandle &db_;
    QRandomGenerator random_;
    int streetCount_ = 0;
    int cityCount_ = 0;
};
