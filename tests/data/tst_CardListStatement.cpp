// The card list's statement: the sort changes only its ordering, the filter only its
// selection, and the price tags copy the lines that select the listed cards; each
// statement runs on the store.
#include "CardListStatement.h"
#include "Dataset.h"
#include "TestDatabase.h"
#include "VelmarTestMain.h"

#include <QStringList>

// The rows of changes_data() serve twice: changes() compares the statements as text, and
// changedStatementOpens() runs the expected ones, so a row that expects invalid SQL fails there
// even when the text matches.
class tst_CardListStatement : public QObject
{
    Q_OBJECT

private slots:
    void firstListIsEveryCardByNumber();
    void changes_data();
    void changes();
    // Qt Test finds a slot's rows by its name with _data added, hence the forwarding.
    void changedStatementOpens_data() { changes_data(); }
    void changedStatementOpens();
};

void tst_CardListStatement::firstListIsEveryCardByNumber()
{
    const CardListStatement statement;
    QCOMPARE(statement.lines(), (QStringList{"Select *", "from qCardGrid", "Order By ID"}));
    QCOMPARE(statement.priceTagLines(), (QStringList{"from qCardGrid", "Order By ID"}));
}

// Each row gives the lines before, which part to change, its new value and the whole statement
// expected after.
void tst_CardListStatement::changes_data()
{
    QTest::addColumn<QStringList>("current");
    QTest::addColumn<QString>("part");  // "selection" or "ordering"
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("statement");

    const QStringList plain{"Select *", "from qCardGrid", "Order By ID"};
    // Sorted by Name, not by the first list's ID, so a filter change that put the sort back to its
    // default would show.
    const QStringList filtered{"Select *", "from qCardGrid", "Where (Max=0)", "Order By Name"};

    QTest::newRow("filter set") << plain << "selection" << "(Max=0)"
                                << QStringList{"Select *", "from qCardGrid", "Where (Max=0)", "Order By ID"};
    QTest::newRow("filter replaced, sort kept") << filtered << "selection" << "(IsDateV=1)"
                                                << QStringList{"Select *", "from qCardGrid", "Where (IsDateV=1)",
                                                               "Order By Name"};
    // An empty filter takes the whole Where line away: four lines become three.
    QTest::newRow("filter removed") << filtered << "selection" << QString()
                                    << QStringList{"Select *", "from qCardGrid", "Order By Name"};
    QTest::newRow("sort set") << plain << "ordering" << "DateZ"
                              << QStringList{"Select *", "from qCardGrid", "Order By DateZ"};
    QTest::newRow("sort changed, filter kept") << filtered << "ordering" << "DateV"
                                               << QStringList{"Select *", "from qCardGrid", "Where (Max=0)",
                                                              "Order By DateV"};
    // The words stand inside a quoted pattern on the Where line. Taking them for the ordering
    // would cut the filter in two; only the last line may change, from ID to Name.
    QTest::newRow("a filter whose text holds the words Order By stays the filter")
        << QStringList{"Select *", "from qCardGrid", "Where (ID in (Select Id_Card From Tovar where "
                                                     "Opis like '%Order By %' escape '\\'))",
                       "Order By ID"}
        << "ordering" << "Name"
        << QStringList{"Select *", "from qCardGrid",
                       "Where (ID in (Select Id_Card From Tovar where Opis like '%Order By %' escape '\\'))",
                       "Order By Name"};
    // The rebuilt lines get the usual spelling of Select, Where and Order By, while the from line
    // stays as it was read, capitals included.
    QTest::newRow("words read without regard to case") << QStringList{"select *", "FROM qCardGrid", "WHERE (Max=0)",
                                                                      "order by Name"}
                                                       << "ordering" << "ID"
                                                       << QStringList{"Select *", "FROM qCardGrid", "Where (Max=0)",
                                                                      "Order By ID"};
}

void tst_CardListStatement::changes()
{
    QFETCH(QStringList, current);
    QFETCH(QString, part);
    QFETCH(QString, value);
    QFETCH(QStringList, statement);

    CardListStatement changed(current);
    if (part == QLatin1String("selection"))
        changed.setSelection(value);
    else
        changed.setOrdering(value);
    // The whole statement is compared, so a setter that disturbs the other part fails too.
    QCOMPARE(changed.lines(), statement);
    // The price tags copy all of it but "Select *", so they list the same cards.
    QCOMPARE(changed.priceTagLines(), statement.mid(1));
    // Read back, the statement is the same.
    QCOMPARE(CardListStatement(changed.lines()).lines(), statement);
}

// Takes only the expected statement from the row and changes nothing itself; that the setters
// produce it is checked in changes().
void tst_CardListStatement::changedStatementOpens()
{
    QFETCH(QStringList, statement);
    TestDatabase db;
    db.fillSmallStore();
    Dataset list(&db.connection());
    list.setSql(statement);
    list.open();
    QVERIFY(list.isActive());
    // Fields are enough: a filter may select no card of the small store, and the statement has
    // still opened.
    QCOMPARE(list.fieldCount() > 0, true);
}

VELMAR_TEST_MAIN(tst_CardListStatement)
#include "tst_CardListStatement.moc"
