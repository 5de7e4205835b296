/*
 * Fills a database with invented consignors, cards, goods, sales, returns, markdowns and payouts,
 * within one transaction. The steps run in a fixed order because each leaves state for the next:
 * city, street and person counts bound the random foreign keys, and markdown days must exist
 * before goods can be marked down. Movements gather in memory while cards and goods are inserted,
 * then returns are numbered by date and all are written. Payouts come last, since they are worked
 * out from the stored sales. Random choices draw on one seeded generator, so adding or moving a
 * draw changes the data after it.
 */
#include "DemoStoreGenerator.h"

#include "SqliteHandle.h"

#include <QDate>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Each surname must give its feminine form by adding А, as addPersons does: ИВАНОВ becomes
// ИВАНОВА. A surname ending in -СКИЙ would not fit here.
const QStringList maleSurnames = {
    "ИВАНОВ", "ПЕТРОВ", "СИДОРОВ", "КУЗНЕЦОВ", "СМИРНОВ", "ПОПОВ", "ВАСИЛЬЕВ", "СОКОЛОВ",
    "МИХАЙЛОВ", "НОВИКОВ", "ФЕДОРОВ", "МОРОЗОВ", "ВОЛКОВ", "АЛЕКСЕЕВ", "ЛЕБЕДЕВ", "СЕМЕНОВ",
    "ЕГОРОВ", "ПАВЛОВ", "КОЗЛОВ", "СТЕПАНОВ", "НИКОЛАЕВ", "ОРЛОВ", "АНДРЕЕВ", "МАКАРОВ",
    "НИКИТИН", "ЗАХАРОВ", "ЗАЙЦЕВ", "СОЛОВЬЕВ", "БОРИСОВ", "ЯКОВЛЕВ", "ГРИГОРЬЕВ", "РОМАНОВ"};
const QStringList maleNames = {
    "АЛЕКСАНДР", "СЕРГЕЙ", "ВЛАДИМИР", "АНДРЕЙ", "АЛЕКСЕЙ", "ДМИТРИЙ", "НИКОЛАЙ", "ИГОРЬ",
    "ЮРИЙ", "ВИКТОР", "ОЛЕГ", "МИХАИЛ", "ПАВЕЛ", "ЕВГЕНИЙ", "АНАТОЛИЙ", "БОРИС"};
const QStringList femaleNames = {
    "ЕЛЕНА", "ОЛЬГА", "ТАТЬЯНА", "НАТАЛЬЯ", "ИРИНА", "СВЕТЛАНА", "МАРИНА", "ГАЛИНА",
    "ЛЮДМИЛА", "АННА", "ВАЛЕНТИНА", "НАДЕЖДА", "ЛАРИСА", "ЕКАТЕРИНА", "ЛЮБОВЬ", "ВЕРА"};
// Stems that take ИЧ for a man and НА for a woman: ПЕТРОВ gives ПЕТРОВИЧ and ПЕТРОВНА.
const QStringList patronymicRoots = {
    "АЛЕКСАНДРОВ", "СЕРГЕЕВ", "ВЛАДИМИРОВ", "АНДРЕЕВ", "АЛЕКСЕЕВ", "ДМИТРИЕВ", "НИКОЛАЕВ",
    "ИГОРЕВ", "ЮРЬЕВ", "ВИКТОРОВ", "ОЛЕГОВ", "МИХАЙЛОВ", "ПАВЛОВ", "ИВАНОВ", "ПЕТРОВ"};

// The order matters: a city's id is its position counted from 1, the first two cities get the full
// street list, and the first is home to most persons.
const QStringList cities = {"ТВЕРЬ", "МОСКВА", "КОНАКОВО", "РЖЕВ", "ТОРЖОК", "КИМРЫ"};
const QStringList streets = {
    "СОВЕТСКАЯ", "ЛЕНИНА", "МИРА", "САДОВАЯ", "ЗЕЛЕНАЯ", "ШКОЛЬНАЯ", "НАБЕРЕЖНАЯ", "ПОЧТОВАЯ",
    "ПОБЕДЫ", "ГАГАРИНА", "ПУШКИНА", "ЧЕХОВА", "ВОКЗАЛЬНАЯ", "МОЛОДЕЖНАЯ", "ЛЕСНАЯ",
    "КОМСОМОЛЬСКАЯ", "ОКТЯБРЬСКАЯ", "ТРУДОВАЯ", "ПАРКОВАЯ", "СТРОИТЕЛЕЙ"};
const QStringList authorities = {
    "ОВД ЦЕНТРАЛЬНОГО Р-НА Г. ТВЕРИ", "ОВД ЗАВОЛЖСКОГО Р-НА Г. ТВЕРИ",
    "ОВД ПРОЛЕТАРСКОГО Р-НА Г. ТВЕРИ", "ОВД МОСКОВСКОГО Р-НА Г. ТВЕРИ",
    "ОТДЕЛОМ УФМС РОССИИ ПО ТВЕРСКОЙ ОБЛ.", "ОВД КОНАКОВСКОГО Р-НА", "ОВД Г. РЖЕВА",
    "ОВД ТАГАНСКОГО Р-НА Г. МОСКВЫ"};
// A position in this list fixes both the row's id and its article number, 1000 plus the index, so
// inserting a name in the middle renumbers those after it.
const QStringList nomenclature = {
    "ПАЛЬТО ЖЕНСКОЕ", "ПАЛЬТО МУЖСКОЕ", "КУРТКА ЖЕНСКАЯ", "КУРТКА МУЖСКАЯ", "ДУБЛЕНКА",
    "ШУБА", "ПЛАЩ", "КОСТЮМ МУЖСКОЙ", "КОСТЮМ ЖЕНСКИЙ", "ПЛАТЬЕ", "ЮБКА", "БРЮКИ",
    "ДЖИНСЫ", "ПИДЖАК", "ЖАКЕТ", "БЛУЗКА", "РУБАШКА", "СВИТЕР", "КОФТА", "ШАПКА",
    "ШАРФ", "ПЕРЧАТКИ", "САПОГИ ЖЕНСКИЕ", "БОТИНКИ МУЖСКИЕ", "ТУФЛИ", "КРОССОВКИ",
    "СУМКА ЖЕНСКАЯ", "РЮКЗАК", "ЧАСЫ НАРУЧНЫЕ", "ТЕЛЕВИЗОР", "МАГНИТОЛА", "ФОТОАППАРАТ",
    "ТЕЛЕФОН СОТОВЫЙ", "ПЫЛЕСОС", "УТЮГ", "МИКРОВОЛНОВАЯ ПЕЧЬ", "СЕРВИЗ ЧАЙНЫЙ",
    "ВАЗА", "КОВЕР", "ЛЮСТРА", "ДЕТСКАЯ КОЛЯСКА", "ВЕЛОСИПЕД", "ИГРУШКА МЯГКАЯ"};
const QStringList makers = {
    "БЕЛАРУСЬ", "КИТАЙ", "ТУРЦИЯ", "ИТАЛИЯ", "ГЕРМАНИЯ", "ФИНЛЯНДИЯ", "ПОЛЬША",
    "РОССИЯ", "КОРЕЯ", "ЯПОНИЯ"};
const QStringList colours = {
    "ЧЕРНЫЙ", "СЕРЫЙ", "СИНИЙ", "БЕЖЕВЫЙ", "КОРИЧНЕВЫЙ", "КРАСНЫЙ", "БЕЛЫЙ", "ЗЕЛЕНЫЙ"};

// Day 0 of the stored dates, which are bound as floating-point day counts. 1 January 1900 is day
// 2.
const QDate dayZero(1899, 12, 30);

int dayNumber(const QDate &date) { return static_cast<int>(dayZero.daysTo(date)); }

// Keeps one prepared statement and binds its values in order.
class Insert
{
public:
    // Serves for any statement with positional parameters, including the UPDATE that closes cards.
    // Values must be given in the order of the question marks.
    Insert(SqliteHandle &db, const char *sql) : db_(db), statement_(db.prepare(sql)) {}
    ~Insert() { sqlite3_finalize(statement_); }
    Insert &value(int v) { sqlite3_bind_int(statement_, ++column_, v); return *this; }
    Insert &value(double v) { sqlite3_bind_double(statement_, ++column_, v); return *this; }
    Insert &value(const QString &v)
    {
        const QByteArray text = v.toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy of the text; the byte array is gone when
        // this method returns, before run() steps the statement.
        sqlite3_bind_text(statement_, ++column_, text.constData(), text.size(), SQLITE_TRANSIENT);
        return *this;
    }
    Insert &null() { sqlite3_bind_null(statement_, ++column_); return *this; }
    void run()
    {
        db_.check(sqlite3_step(statement_), "insert");
        // A reset keeps the old bindings. Every parameter must therefore be bound again before the
        // next run, with null() where there is no value, or the previous row's value would be
        // written again.
        sqlite3_reset(statement_);
        column_ = 0;
    }

private:
    SqliteHandle &db_;
    sqlite3_stmt *statement_;
    int column_ = 0;
};

// Rounds to two decimals, so that repeated subtraction does not pile up binary fractions in a
// price.
double kopecks(double amount) { return std::round(amount * 100.0) / 100.0; }

} // namespace

DemoStoreSize DemoStoreSize::small() { return {150, 400, 1200, 1500, 3, 12}; }
DemoStoreSize DemoStoreSize::large() { return {60000, 200000, 1000000, 1500000, 20, 24}; }

DemoStoreGenerator::DemoStoreGenerator(SqliteHandle &db, quint32 seed) : db_(db), random_(seed) {}

void DemoStoreGenerator::generate(const DemoStoreSize &size, int lastDay)
{
    const QDate last = dayZero.addDays(lastDay);
    // The period starts on 1 January and counts the last day's year as one of the years: 3 years
    // ending in May 2026 start on 1 January 2024.
    const int firstDay = dayNumber(QDate(last.year() - size.years + 1, 1, 1));

    // A new file being filled: nothing to protect until the end, so keep it in memory.
    db_.exec("PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY; PRAGMA cache_size = -400000");
    db_.exec("BEGIN");
    try {
        addReferenceBooks();
        addPersons(size.persons);
        addMarkdownActs(firstDay, lastDay, size.actsPerYear);
        addCardsAndGoods(size, firstDay, lastDay);
        numberReturnActs();
        insertMovements();
        addPayouts(lastDay);
        // An UPDATE adds no row, so these settings take effect only if Const already has one. City
        // 1 is the first entry of the cities list.
        db_.exec(QStringLiteral("UPDATE Const SET Predpriyatie = 'ООО \"ВЕЛМАР\"', "
                                "Buhgalter = 'СОКОЛОВА Н.В.', Tovaroved = 'ОРЛОВА Е.А.', "
                                "Fiz_ID_Gorod = 1, Tovar_Id_Proiz = NULL"));
        db_.exec("COMMIT");
    } catch (...) {
        db_.exec("ROLLBACK");
        throw;
    }
}

void DemoStoreGenerator::addReferenceBooks()
{
    // Ids in the reference tables run from 1 without gaps. Later steps rely on this when they pick
    // a foreign key as a random number between 1 and the size of the list.
    Insert city(db_, "INSERT INTO Gorod (id, Name) VALUES (?, ?)");
    Insert street(db_, "INSERT INTO Street (ID, Id_Gorod, Name) VALUES (?, ?, ?)");
    int streetId = 0;
    for (const QString &name : cities) {
        city.value(++cityCount_).value(name).run();
        // Holds the first street id of each city, with one closing entry after the loop. With 20
        // streets in each of the first two cities it begins 1, 21, 41, so city 2 owns streets 21
        // to 40.
        streetsOfCity_.push_back(streetId + 1);
        // The big cities have every street, the small ones some of them.
        const int count = cityCount_ <= 2 ? int(streets.size()) : between(6, 12);
        for (int i = 0; i < count; ++i)
            street.value(++streetId).value(cityCount_).value(streets.at(i)).run();
    }
    streetsOfCity_.push_back(streetId + 1);

    Insert kem(db_, "INSERT INTO Kem (id, Name) VALUES (?, ?)");
    for (int i = 0; i < authorities.size(); ++i)
        kem.value(i + 1).value(authorities.at(i)).run();

    Insert predmet(db_, "INSERT INTO Predmet (id, Name, Art) VALUES (?, ?, ?)");
    for (int i = 0; i < nomenclature.size(); ++i)
        predmet.value(i + 1).value(nomenclature.at(i)).value(QStringLiteral("%1").arg(1000 + i)).run();

    Insert proiz(db_, "INSERT INTO Proiz (id, Name) VALUES (?, ?)");
    for (int i = 0; i < makers.size(); ++i)
        proiz.value(i + 1).value(makers.at(i)).run();
}

void DemoStoreGenerator::addPersons(int count)
{
    Insert fiz(db_, "INSERT INTO Fiz (id, Name, DR, Pasp_S, Pasp_N, Kogda, Id_Kem, ID_Gorod, "
                    "ID_Street, Dom, Kv) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (int id = 1; id <= count; ++id) {
        const bool female = chance() < 0.6;
        const QString surname = pick(maleSurnames) + (female ? "А" : "");
        const QString name = female ? pick(femaleNames) : pick(maleNames);
        const QString patronymic = pick(patronymicRoots) + (female ? "НА" : "ИЧ");
        // Days stop at 28 so that every month and year drawn makes a valid date.
        const int born = dayNumber(QDate(between(1940, 2002), between(1, 12), between(1, 28)));
        // The passport is issued roughly 20 to 45 years after birth, but no later than the end of
        // 2024.
        const int issued = std::min(born + 365 * between(20, 45) + between(0, 364),
                                    dayNumber(QDate(2024, 12, 31)));
        // Most consignors live in the first city; the rest anywhere.
        const int city = chance() < 0.7 ? 1 : between(1, cityCount_);
        // The next city's first street id, less one, is this city's last. The closing entry makes
        // this work for the last city too.
        const int street = between(streetsOfCity_[city - 1], streetsOfCity_[city] - 1);
        fiz.value(id)
            .value(QStringLiteral("%1 %2 %3").arg(surname, name, patronymic))
            .value(double(born))
            .value(QStringLiteral("%1 %2").arg(between(10, 99), 2, 10, QLatin1Char('0')).arg(between(0, 99), 2, 10, QLatin1Char('0')))
            .value(QStringLiteral("%1").arg(between(0, 999999), 6, 10, QLatin1Char('0')))
            .value(double(issued))
            .value(between(1, int(authorities.size())))
            .value(city)
            .value(street)
            .value(QString::number(between(1, 120)) + (chance() < 0.1 ? "А" : ""));
        // The last parameter must be bound on both paths, or a person without a flat would get the
        // flat of an earlier one.
        if (chance() < 0.75)
            fiz.value(between(1, 300));
        else
            fiz.null();
        fiz.run();
    }
    personCount_ = count;
}

void DemoStoreGenerator::addMarkdownActs(int firstDay, int lastDay, int actsPerYear)
{
    // Without acts the list of markdown days stays empty, nextMarkdownDay gives -1 and no article
    // is marked down. The return also avoids a division by zero below.
    if (actsPerYear <= 0)
        return;
    Insert act(db_, "INSERT INTO AktUcenka (Id, Nom, DateZ) VALUES (?, ?, ?)");
    const int firstYear = dayZero.addDays(firstDay).year();
    const int lastYear = dayZero.addDays(lastDay).year();
    int id = 0;
    for (int year = firstYear; year <= lastYear; ++year) {
        const int start = dayNumber(QDate(year, 1, 1));
        const int length = dayNumber(QDate(year + 1, 1, 1)) - start;
        for (int nom = 1; nom <= actsPerYear; ++nom) {
            // Spreads the acts evenly over the year with up to 3 days of scatter: with 12 acts in
            // 365 days, the second falls 30 to 33 days after 1 January. The spacing must stay
            // wider than the scatter, because the days have to be ascending for the binary search
            // in nextMarkdownDay and for the break below.
            const int day = start + (nom - 1) * length / actsPerYear + between(0, 3);
            if (day > lastDay)
                break;
            markdownDays_.push_back(day);
            act.value(++id).value(nom).value(double(day)).run();
        }
    }
}

void DemoStoreGenerator::addCardsAndGoods(const DemoStoreSize &size, int firstDay, int lastDay)
{
    Insert card(db_, "INSERT INTO Card (ID, id_Fiz, DateZ) VALUES (?, ?, ?)");
    Insert close(db_, "UPDATE Card SET DateV = ? WHERE ID = ?");
    Insert tovar(db_, "INSERT INTO Tovar (Id, Id_Card, Id_Predmet, Opis, Art, Id_Proiz, "
                      "ID_EdIzm, Kol1, Cena1, Procent) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // An average that is usually not whole: 1500 movements over 1200 articles give 1.25 each.
    // addMovements carries the fraction from article to article.
    const double movementsPerArticle = size.articles ? double(size.movements) / size.articles : 0;
    const int span = lastDay - firstDay + 1;
    int tovarId = 0;
    for (int id = 1; id <= size.cards; ++id) {
        // Cards are numbered in date order, as the shop hands out numbers.
        const int day = firstDay + int(qint64(id - 1) * span / std::max(1, size.cards));
        const int articlesLeft = size.articles - tovarId;
        const int cardsLeft = size.cards - id + 1;
        // The mean is worked out again for every card from what is left, and a draw from 1 to 2 *
        // mean - 1 averages to it: a mean of 3 draws 1 to 5. The last card takes the whole
        // remainder, so the total comes out exact. If the articles run out early, the remaining
        // cards stay empty.
        const int mean = std::max(1, articlesLeft / cardsLeft);
        const int count = id == size.cards ? articlesLeft : std::min(articlesLeft, between(1, 2 * mean - 1));

        card.value(id).value(between(1, personCount_)).value(double(day)).run();
        int closedOn = 0;
        // A card without articles is not closed.
        bool allGone = count > 0;
        for (int i = 0; i < count; ++i) {
            const int predmet = between(1, int(nomenclature.size()));
            // Prices are multiples of 50 from 150 to 20000. One in five is 0.1 lower, such as
            // 149.9, so that the data also has sums with kopecks.
            const Article article{chance() < 0.75 ? 1 : between(2, 5),
                                  double(between(3, 400) * 50) - (chance() < 0.2 ? 0.1 : 0.0)};
            // This row is bound in three pieces, in the order of the column list. The article
            // number extends that of its Predmet row: item 1 has 1000, its goods 1000-1 to
            // 1000-99.
            tovar.value(++tovarId).value(id).value(predmet).value(pick(colours))
                .value(QStringLiteral("%1-%2").arg(1000 + predmet - 1).arg(between(1, 99)));
            if (chance() < 0.5)
                tovar.value(between(1, int(makers.size())));
            else
                tovar.null();
            tovar.value(1).value(article.kol).value(article.cena).value(20.0).run();
            const int lastMove = addMovements(tovarId, article, day, lastDay, movementsPerArticle);
            if (lastMove < 0)
                allGone = false;
            // The card closes on the day its last article went. A result of -1 cannot win here,
            // and it has already cleared allGone.
            closedOn = std::max(closedOn, lastMove);
        }
        if (allGone)
            close.value(double(closedOn)).value(id).run();
    }
}

// Sells, returns and marks down one article over time; gives the day of its last
// movement when nothing of it is left, or -1 while some is still on hand.
int DemoStoreGenerator::addMovements(int tovar, Article article, int cardDay, int lastDay,
                                     double movementsPerArticle)
{
    // Movements an article does not use are carried over to the next ones, so that
    // the store ends with about the movements asked for.
    movementsOwed_ += movementsPerArticle;
    // Only whole movements are spent, at most 6 per article, so a large carried debt does not land
    // on one item. At 1.25 per article, if each budget is used up, the first three articles get 1
    // movement and the fourth gets 2.
    int budget = std::min(int(movementsOwed_), 6);
    int day = cardDay;
    int kol = article.kol;
    double cena = article.cena;
    while (budget > 0 && kol > 0) {
        const double roll = chance();
        // A markdown removes nothing from stock, so it is chosen only while another movement can
        // follow. With a budget of 1, a low roll falls through to a sale.
        if (roll < 0.25 && budget > 1) {
            const int markdownDay = nextMarkdownDay(day + between(30, 90));
            if (markdownDay < 0 || markdownDay > lastDay)
                break;
            // The reduction is 10 to 30 percent in whole roubles: 20 percent of 149.9 is 29.98,
            // rounded to 30, which leaves 119.9. The movement records the price before the cut;
            // later sales and returns use the reduced one.
            const double minus = kopecks(std::round(cena * between(10, 30) / 100.0));
            if (minus <= 0 || minus >= cena)
                break;
            markdowns_.push_back({tovar, markdownDay, kol, cena, minus});
            day = markdownDay;
            cena = kopecks(cena - minus);
        } else {
            day += between(1, 60);
            // Leaving here means something is still on hand, so the result is -1 and the day past
            // the period is not returned.
            if (day > lastDay)
                break;
            const int moved = between(1, kol);
            (roll < 0.85 ? sales_ : returns_).push_back({tovar, day, moved, cena, 0});
            kol -= moved;
        }
        --budget;
        movementsOwed_ -= 1;
    }
    return kol == 0 ? day : -1;
}

int DemoStoreGenerator::nextMarkdownDay(int after) const
{
    // Finds the first act on or after the given day; markdownDays_ must be in ascending order.
    const auto it = std::lower_bound(markdownDays_.begin(), markdownDays_.end(), after);
    return it == markdownDays_.end() ? -1 : *it;
}

// Return acts are numbered from 1 within each calendar year, in date order.
void DemoStoreGenerator::numberReturnActs()
{
    // Sorting in place matters: returnActs_ is matched to returns_ by index in insertMovements, so
    // returns_ must not be reordered or extended after this. Returns of the same day keep the
    // order in which they were made.
    std::stable_sort(returns_.begin(), returns_.end(),
                     [](const Movement &a, const Movement &b) { return a.day < b.day; });
    std::map<int, int> lastActOfYear;
    returnActs_.clear();
    // Each return gets an act of its own. A year's counter starts at 0 when first used, so two
    // returns in 2024 and one in 2025 are numbered 1, 2, 1.
    for (const Movement &movement : returns_)
        returnActs_.push_back(++lastActOfYear[dayZero.addDays(movement.day).year()]);
}

void DemoStoreGenerator::insertMovements()
{
    Insert sale(db_, "INSERT INTO DProdano (ID, ID_Tovar, DateZ, Kol, Cena) VALUES (?, ?, ?, ?, ?)");
    int id = 0;
    for (const Movement &m : sales_)
        sale.value(++id).value(m.tovar).value(double(m.day)).value(m.kol).value(m.cena).run();

    Insert back(db_, "INSERT INTO DVozvrat (ID, ID_Tovar, DateZ, Kol, Cena, NomAkt) "
                     "VALUES (?, ?, ?, ?, ?, ?)");
    id = 0;
    for (size_t i = 0; i < returns_.size(); ++i) {
        const Movement &m = returns_[i];
        back.value(++id).value(m.tovar).value(double(m.day)).value(m.kol).value(m.cena)
            .value(returnActs_[i]).run();
    }

    Insert markdown(db_, "INSERT INTO DUcenka (ID, ID_Tovar, DateZ, Kol, Cena, Minus) "
                         "VALUES (?, ?, ?, ?, ?, ?)");
    id = 0;
    for (const Movement &m : markdowns_)
        markdown.value(++id).value(m.tovar).value(double(m.day)).value(m.kol).value(m.cena)
            .value(m.minus).run();
}

// Most consignors who sold something were paid some time after their last sale: the
// whole balance, or a part of it in roubles; the rest is still owed. Payouts are
// numbered from 1 within each calendar year, in date order.
void DemoStoreGenerator::addPayouts(int lastDay)
{
    struct Payout
    {
        int fiz;
        int day;
        double summa;
    };
    std::vector<Payout> payouts;
    // Reads back the sales written by insertMovements, so it must run after it. The fixed order by
    // consignor keeps the random draws below from depending on the order in which SQLite finds the
    // rows.
    sqlite3_stmt *owed = db_.prepare(
        "SELECT c.id_Fiz, max(d.DateZ), s.Saldo FROM DProdano d JOIN Tovar t ON t.Id = d.ID_Tovar "
        "JOIN Card c ON c.ID = t.Id_Card JOIN FizSum s ON s.Id_Fiz = c.id_Fiz "
        "WHERE s.Saldo >= 1 GROUP BY c.id_Fiz ORDER BY c.id_Fiz");
    while (sqlite3_step(owed) == SQLITE_ROW) {
        const double saldo = sqlite3_column_double(owed, 2);
        if (chance() < 0.25)
            continue;
        // A part payment is cut down to whole roubles: 0.4 of 1000.5 gives 400. A part that comes
        // to less than 1 is dropped below.
        const double summa = chance() < 0.7 ? saldo : std::floor(saldo * chance());
        // Paid 1 to 30 days after the last sale, but not past the end of the period.
        const int day = std::min(lastDay, int(sqlite3_column_double(owed, 1)) + between(1, 30));
        if (summa >= 1)
            payouts.push_back({sqlite3_column_int(owed, 0), day, summa});
    }
    sqlite3_finalize(owed);
    // The query gives consignors by id, while payout numbers follow the date. That is why the
    // payouts are collected first and sorted before any is numbered.
    std::stable_sort(payouts.begin(), payouts.end(), [](const Payout &a, const Payout &b) { return a.day < b.day; });
    Insert payout(db_, "INSERT INTO Vyplata (Id, Id_Fiz, DateZ, Nom, Summa, Prim) VALUES (?, ?, ?, ?, ?, ?)");
    std::map<int, int> lastOfYear;
    int id = 0;
    for (const Payout &p : payouts) {
        const int nom = ++lastOfYear[dayZero.addDays(p.day).year()];
        payout.value(++id).value(p.fiz).value(double(p.day)).value(nom).value(p.summa);
        if (chance() < 0.1)
            payout.value(QStringLiteral("НАЛИЧНЫМИ ИЗ КАССЫ"));
        else
            payout.null();
        payout.run();
    }
}

QString DemoStoreGenerator::pick(const QStringList &list)
{
    // The list must not be empty.
    return list.at(between(0, int(list.size()) - 1));
}

int DemoStoreGenerator::between(int low, int high)
{
    // Both ends are included, and high must not be below low: between(1, 6) adds 0 to 5 to 1.
    return low + int(random_.bounded(quint32(high - low + 1)));
}

double DemoStoreGenerator::chance()
{
    // The value is at least 0 and below 1, so a test such as chance() < 0.75 holds about three
    // times in four.
    return random_.generateDouble();
}
