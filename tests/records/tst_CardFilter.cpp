/*
 * Checks the SQL condition that CardFilter::selection builds from a set of criteria. Table rows
 * start from default Criteria, set the members under test and give the exact text expected; a
 * single test function compares the two. No database is opened, so what counts here is spelling,
 * spacing and the order in which the parts are joined. The goods conditions are subqueries over
 * Tovar or qTovarTek, and shared templates spell these out so that a row states just the inner
 * condition.
 */
#include "CardFilter.h"
#include "VelmarTestMain.h"

#include <QDate>
#include <QTest>

#include <functional>

using Criteria = CardFilter::Criteria;
// Lets Criteria travel as a column type through QTest's data table, by addColumn and QFETCH.
Q_DECLARE_METATYPE(CardFilter::Criteria)

namespace {

// Builds the Criteria inside one expression, so a row can name only the members it changes and
// leave the rest at their defaults.
Criteria with(const std::function<void(Criteria &)> &set)
{
    Criteria criteria;
    set(criteria);
    return criteria;
}

const QString tovar = QStringLiteral("(ID in (Select Id_Card From Tovar where %1))");
const QString tovarTek = QStringLiteral("(ID in (Select Id_Card From qTovarTek where %1))");

// Filled from the inside out: the pattern goes into its own template first, and the result into
// tovar. Text already inserted is not scanned again, so a pattern such as %50\%% is not taken for
// a place marker of arg.
QString described(const QString &pattern)
{
    return tovar.arg(QStringLiteral("Opis like '%1' escape '\\'").arg(pattern));
}

// Unlike described, the callers pass no surrounding percent signs: an article must match as a
// whole, a description anywhere in the text.
QString article(const QString &literal)
{
    return tovar.arg(QStringLiteral("Art like '%1' escape '\\'").arg(literal));
}

} // namespace

// The selection text of the card filter. The locale is Russian, so a decimal comma would show where a dot is due.
class tst_CardFilter : public QObject
{
    Q_OBJECT

private slots:
    void selectionOfCriteria_data()
    {
        QTest::addColumn<Criteria>("criteria");
        QTest::addColumn<QString>("selection");

        QTest::newRow("nothing set") << Criteria() << QString();
        QTest::newRow("numbers") << with([](Criteria &c) { c.numberFrom = 5LL; c.numberTo = 12LL; })
                                 << "((ID>=5)and(ID<=12))";
        // A range needs both ends. One end alone yields no condition at all, not a half-open
        // range; the dates below follow the same rule.
        QTest::newRow("lower number only") << with([](Criteria &c) { c.numberFrom = 5LL; }) << QString();
        QTest::newRow("upper number only") << with([](Criteria &c) { c.numberTo = 12LL; }) << QString();
        // Dates are compared as day numbers counted from 30 December 1899: 1 January 2004 is
        // 37987, and 31 January is 30 days later, 38017.
        QTest::newRow("dates as day numbers")
            << with([](Criteria &c) { c.dateFrom = QDate(2004, 1, 1); c.dateTo = QDate(2004, 1, 31); })
            << "(DateZ between 37987 and 38017)";
        QTest::newRow("first date only") << with([](Criteria &c) { c.dateFrom = QDate(2004, 1, 1); }) << QString();
        QTest::newRow("last date only") << with([](Criteria &c) { c.dateTo = QDate(2004, 1, 1); }) << QString();
        QTest::newRow("consignor") << with([](Criteria &c) { c.personGiven = true; c.person = 7LL; })
                                   << "(Id_Fiz=7)";
        // The criterion is switched on but holds no person. Comparing with Null is never true in
        // SQL, so this selects no cards instead of dropping the condition and showing them all.
        QTest::newRow("consignor named nowhere") << with([](Criteria &c) { c.personGiven = true; })
                                                 << "(Id_Fiz=Null)";
        QTest::newRow("all goods sold") << with([](Criteria &c) { c.allSold = true; }) << "(Max=0)";
        // byClosing switches the condition on and closed picks its value, 0 or 1. That is why
        // closed without byClosing leaves the selection empty.
        QTest::newRow("closing date without closed: open cards")
            << with([](Criteria &c) { c.byClosing = true; }) << "(IsDateV=0)";
        QTest::newRow("closing date with closed: closed cards")
            << with([](Criteria &c) { c.byClosing = true; c.closed = true; }) << "(IsDateV=1)";
        QTest::newRow("closed alone narrows nothing") << with([](Criteria &c) { c.closed = true; }) << QString();
        QTest::newRow("nomenclature") << with([](Criteria &c) { c.itemGiven = true; c.item = 3LL; })
                                      << tovar.arg("Id_Predmet=3");
        QTest::newRow("description") << with([](Criteria &c) { c.description = "ваза"; })
                                     << described("%ваза%");
        // Doubled apostrophes keep the typed text inside the SQL literal, so the "or (1=1" is
        // searched for as text and does not become a condition.
        QTest::newRow("description with apostrophes")
            << with([](Criteria &c) { c.description = "О'НИЛ')) or (1=1"; })
            << described("%О''НИЛ'')) or (1=1%");
        // The typed percent sign gets a backslash and so matches itself; the outer two remain
        // wildcards. An underscore and the backslash itself are escaped likewise in the next row.
        QTest::newRow("description with percent sign") << with([](Criteria &c) { c.description = "50%"; })
                                                       << described("%50\\%%");
        QTest::newRow("description with underscore and backslash")
            << with([](Criteria &c) { c.description = "A_B\\C"; }) << described("%A\\_B\\\\C%");
        // The NUL character is dropped and its neighbours close up, A and B becoming AB.
        QTest::newRow("description with NUL") << with([](Criteria &c) { c.description = QString("A") + QChar(0) + "B"; })
                                              << described("%AB%");
        QTest::newRow("article") << with([](Criteria &c) { c.article = "A-1"; }) << article("A-1");
        QTest::newRow("article with apostrophe and percent") << with([](Criteria &c) { c.article = "X'%"; })
                                                             << article("X''\\%");
        // The number must be written with a dot whatever the locale, since a comma would break the
        // SQL. An integer value, as in the next row, gets no decimal part.
        QTest::newRow("price with a decimal dot") << with([](Criteria &c) { c.price = 150.5; })
                                                  << tovarTek.arg("CenaTek=150.5");
        QTest::newRow("whole price") << with([](Criteria &c) { c.price = 150LL; }) << tovarTek.arg("CenaTek=150");
        QTest::newRow("goods in stock") << with([](Criteria &c) { c.inStock = true; }) << tovarTek.arg("KolTek>0");
        QTest::newRow("numbers and goods in stock")
            << with([](Criteria &c) { c.numberFrom = 1LL; c.numberTo = 20LL; c.inStock = true; })
            << "((ID>=1)and(ID<=20))And(ID in (Select Id_Card From qTovarTek where KolTek>0))";
        // Fixes the order of the parts and the bare And between them, without spaces. A new
        // criterion changes this row as well as adding its own.
        QTest::newRow("every criterion, in order")
            << with([](Criteria &c) {
                   c.numberFrom = 1LL; c.numberTo = 2LL;
                   c.dateFrom = QDate(2004, 1, 1); c.dateTo = QDate(2004, 1, 2);
                   c.personGiven = true; c.person = 3LL;
                   c.allSold = true;
                   c.byClosing = true; c.closed = true;
                   c.itemGiven = true; c.item = 4LL;
                   c.description = "Д";
                   c.article = "A";
                   c.price = 9.25;
                   c.inStock = true;
               })
            << "((ID>=1)and(ID<=2))And(DateZ between 37987 and 37988)And(Id_Fiz=3)And(Max=0)And(IsDateV=1)And"
                   + tovar.arg("Id_Predmet=4") + "And" + described("%Д%") + "And" + article("A") + "And"
                   + tovarTek.arg("CenaTek=9.25") + "And" + tovarTek.arg("KolTek>0");
    }

    void selectionOfCriteria()
    {
        QFETCH(Criteria, criteria);
        QFETCH(QString, selection);
        QCOMPARE(CardFilter::selection(criteria), selection);
    }
};

VELMAR_TEST_MAIN(tst_CardFilter)
#include "tst_CardFilter.moc"
