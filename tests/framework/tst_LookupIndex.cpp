#include "Dataset.h"
#include "Field.h"
#include "LookupIndex.h"
#include "TestDatabase.h"
#include "VelmarTestMain.h"

#include <QTest>

#include <memory>

// The index answers exactly what a scan of the list from the top answers: the first row
// of a key (numbers as numbers), of a text and of a prefix, letter case ignored.
class tst_LookupIndex : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> db_;
    std::unique_ptr<Dataset> list_;

    // The first row whose shown text equals (or starts with) text, scanning from the top
    // as the combo once did.
    int scanForText(const QString &text, bool prefix) const
    {
        const Field *name = list_->fieldByName(QStringLiteral("Name"));
        for (int row = 0; row < list_->recordCount(); ++row) {
            const QString shown = name->displayTextAt(row);
            if (prefix ? shown.startsWith(text, Qt::CaseInsensitive) : shown.compare(text, Qt::CaseInsensitive) == 0)
                return row;
        }
        return -1;
    }

private slots:
    void init()
    {
        db_ = std::make_unique<TestDatabase>();
        list_ = std::make_unique<Dataset>(&db_->connection());
        // Repeated keys and texts, mixed case, "ё", a key that is text, an empty name.
        list_->setSql({QStringLiteral("Select column1 As id, column2 As Name From (Values (5, 'ИВАНОВ'), (3, 'иванова'), (7, 'Ёлкин'), "
                                      "(3, 'ПЕТРОВ'), ('A7', 'ивАнов'), (9, ''), (11, 'елкин'), (12, 'Abc'))"),
                       QStringLiteral("Order By 1 = 1")});
        list_->open();
    }

    void cleanup()
    {
        list_.reset();
        db_.reset();
    }

    void answersAsAScanFromTheTop_data()
    {
        QTest::addColumn<QString>("asked");
        for (const char *text : {"ИВАНОВ", "иванов", "ИВАН", "ив", "ёлкин", "ЁЛ", "ел", "Петров", "abc", "ABCD", "",
                                 "нет такого", "A7", "a7"})
            QTest::newRow(text) << QString::fromUtf8(text);
    }

    void answersAsAScanFromTheTop()
    {
        QFETCH(QString, asked);
        LookupIndex index;
        index.build(list_.get(), QStringLiteral("id"), QStringLiteral("Name"));
        QCOMPARE(index.rowOfText(asked), scanForText(asked, false));
        QCOMPARE(index.rowStartingWith(asked), asked.isEmpty() ? -1 : scanForText(asked, true));
    }

    void keysAsNumbersOrText_data()
    {
        QTest::addColumn<QVariant>("key");
        QTest::addColumn<int>("row");
        QTest::newRow("number") << QVariant(5) << 0;
        QTest::newRow("repeated key: its first row") << QVariant(3) << 1;
        QTest::newRow("the number as text") << QVariant(QStringLiteral("3")) << 1;
        QTest::newRow("a large number") << QVariant(qlonglong(12)) << 7;
        QTest::newRow("text key") << QVariant(QStringLiteral("A7")) << 4;
        QTest::newRow("text key, other case") << QVariant(QStringLiteral("a7")) << -1;
        QTest::newRow("missing") << QVariant(4) << -1;
        QTest::newRow("null") << QVariant() << -1;
    }

    void keysAsNumbersOrText()
    {
        QFETCH(QVariant, key);
        QFETCH(int, row);
        LookupIndex index;
        index.build(list_.get(), QStringLiteral("id"), QStringLiteral("Name"));
        QCOMPARE(index.rowOfKey(key), row);
    }

    void rebuiltWhenTheListChanges()
    {
        LookupIndex index;
        index.build(list_.get(), QStringLiteral("id"), QStringLiteral("Name"));
        QVERIFY(index.isBuiltFor(list_.get(), QStringLiteral("id"), QStringLiteral("Name")));
        QVERIFY(!index.isBuiltFor(list_.get(), QStringLiteral("id"), QStringLiteral("Other")));
        list_->close();
        QVERIFY(!index.isBuiltFor(list_.get(), QStringLiteral("id"), QStringLiteral("Name")));
    }
};

VELMAR_TEST_MAIN(tst_LookupIndex)
#include "tst_LookupIndex.moc"
