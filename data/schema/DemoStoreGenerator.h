#pragma once

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <vector>

class SqliteHandle;
struct sqlite3_stmt;

// How much a generated demo store holds.
struct DemoStoreSize
{
    int persons = 0;
    int cards = 0;
    int articles = 0;   // spread over the cards
    int movements = 0;  // sales, returns and markdowns together
    int years = 1;      // cards are dated over this many years up to the last day
    int actsPerYear = 0; // markdown acts, and so markdown days, in a year

    static DemoStoreSize small();   // a shop a newcomer can look around in
    static DemoStoreSize large();   // twenty years of a busy shop, for benchmarks
};

// Fills an empty database with a realistic demo store. The same seed, size and last
// day always give the same rows.
class DemoStoreGenerator
{
public:
    DemoStoreGenerator(SqliteHandle &db, quint32 seed);

    // Every date falls on or before lastDay (a day number).
    void generate(const DemoStoreSize &size, int lastDay);

private:
    struct Movement
    {
        int tovar;
        int day;
        int kol;
        double cena;
        double minus; // markdowns only
    };
    struct Article
    {
        int kol;
        double cena;
    };

    void addReferenceBooks();
    void addPersons(int count);
    void addMarkdownActs(int firstDay, int lastDay, int actsPerYear);
    void addCardsAndGoods(const DemoStoreSize &size, int firstDay, int lastDay);
    int addMovements(int tovar, Article article, int cardDay, int lastDay, double movementsPerArticle);
    void insertMovements();
    void numberReturnActs();
    void addPayouts(int lastDay);

    int nextMarkdownDay(int after) const;
    QString pick(const QStringList &list);
    int between(int low, int high);
    double chance();

    SqliteHandle &db_;
    QRandomGenerator random_;
    int personCount_ = 0;
    int cityCount_ = 0;
    double movementsOwed_ = 0;
    std::vector<int> streetsOfCity_; // the first street id of each city, and the end
    std::vector<int> markdownDays_;  // act days, ascending
    std::vector<Movement> sales_, returns_, markdowns_;
    std::vector<int> returnActs_;
};
