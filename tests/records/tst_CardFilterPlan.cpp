#include "CardFilter.h"
#include "CardListStatement.h"
#include "SchemaFixture.h"
#include "VelmarTestMain.h"

#include <QTest>

#include <functional>

using Criteria = CardFilter::Criteria;
Q_DECLARE_METATYPE(std::function<void(CardFilter::Criteria &)>)

// How the database answers the card list narrowed by one criterion of the filter: on a
// store of years the goods criteria must reach the goods through an index, never by
// reading every article (a price typed into the filter took seconds that way).
class tst_CardFilterPlan : public QObject
{
    Q_OBJECT

private:
    static QStringList plan(SchemaFixture &db, const Criteria &criteria)
    {
        CardListStatement statement;
        statement.setSelection(CardFilter::selection(criteria));
        return db.rows(QStringLiteral("EXPLAIN QUERY PLAN ") + statement.lines().join(QLatin1Char('\n')));
    }

private slots:
    void criterionUsesIndex_data()
    {
        QTest::addColumn<std::function<void(Criteria &)>>("set");
        QTest::addColumn<QString>("index");
        using Set = std::function<void(Criteria &)>;
        QTest::newRow("current price")
            << Set([](Criteria &c) { c.price = 7350.5; }) << "INDEX TovarSum_CenaTek (CenaTek=?)";
        QTest::newRow("goods in stock")
            << Set([](Criteria &c) { c.inStock = true; }) << "INDEX TovarSum_KolTek (KolTek>?)";
        QTest::newRow("nomenclature")
            << Set([](Criteria &c) { c.itemGiven = true; c.item = 15; }) << "INDEX Tovar_Id_Predmet (Id_Predmet=?)";
        QTest::newRow("consignor")
            << Set([](Criteria &c) { c.personGiven = true; c.person = 7; }) << "INDEX Card_id_Fiz (id_Fiz=?)";
        QTest::newRow("dates")
            << Set([](Criteria &c) { c.dateFrom = QDate(2025, 1, 1); c.dateTo = QDate(2025, 2, 1); })
            << "INDEX Card_DateZ (DateZ>? AND DateZ<?)";
        QTest::newRow("numbers")
            << Set([](Criteria &c) { c.numberFrom = 10; c.numberTo = 20; }) << "INTEGER PRIMARY KEY (rowid>? AND rowid<?)";
    }

    void criterionUsesIndex()
    {
        QFETCH(std::function<void(Criteria &)>, set);
        QFETCH(QString, index);
        SchemaFixture db;
        Criteria criteria;
        set(criteria);
        const QStringList steps = plan(db, criteria);
        const QString text = steps.join(QLatin1Char('\n'));
        QVERIFY2(text.contains(index), qPrintable(text));
        // Neither the goods nor their totals are read whole.
        for (const QString &step : steps) {
            QVERIFY2(!step.contains(QLatin1String("SCAN t")) && !step.contains(QLatin1String("SCAN s")),
                     qPrintable(text));
        }
    }
};

VELMAR_TEST_MAIN(tst_CardFilterPlan)
#include "tst_CardFilterPlan.moc"
