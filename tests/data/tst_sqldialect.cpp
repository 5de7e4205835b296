// The connection and the dialect it gives the program's SQL: opening only program
// databases, foreign keys and busy timeout, Year/Month on day numbers, a like that
// ignores Cyrillic case, and the date serials.
#include "Connection.h"
#include "DateSerial.h"
#include "SqlError.h"
#include "Statement.h"
#include "TestDatabase.h"
#include "VelmarTestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

class SqlDialectTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> db;

    QVariant select(const QString &sql, const QVariantList &arguments)
    {
        Statement statement(db->connection().handle(), sql);
        for (int i = 0; i < arguments.size(); ++i)
            statement.bind(i + 1, arguments[i]);
        return statement.step() ? statement.value(0) : QVariant();
    }

private slots:
    void initTestCase() { db = std::make_unique<TestDatabase>(); }

    void openRefusesWhatIsNotAProgramDatabase_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::addColumn<QString>("messageStart");
        QTest::newRow("missing") << QByteArray() << "Файл базы данных не найден";
        QTest::newRow("not a database") << QByteArray(4096, 'x') << "Файл не является базой данных";
    }

    void openRefusesWhatIsNotAProgramDatabase()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, messageStart);
        QTemporaryDir folder;
        const QString path = folder.filePath("Velmar.db");
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        Connection connection;
        try {
            connection.open(path);
            QFAIL("opened");
        } catch (const SqlError &error) {
            QVERIFY2(error.message().startsWith(messageStart), qPrintable(error.message()));
        }
        QVERIFY(!connection.isOpen());
        QCOMPARE(QFile::exists(path), !content.isEmpty());
    }

    void openRefusesADatabaseWithoutTheProgramsTables()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("other.db");
        sqlite3 *other = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &other);
        sqlite3_exec(other, "CREATE TABLE Something (x)", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        Connection connection;
        try {
            connection.open(path);
            QFAIL("opened");
        } catch (const SqlError &error) {
            QVERIFY2(error.message().startsWith("В файле нет таблиц программы"), qPrintable(error.message()));
        }
    }

    void connectionEnforcesReferencesAndWaitsForOthers()
    {
        QCOMPARE(select("PRAGMA foreign_keys", {}).toInt(), 1);
        QVERIFY(select("PRAGMA busy_timeout", {}).toInt() >= 1000);
        QVERIFY_THROWS_EXCEPTION(SqlError, db->exec("INSERT INTO Street (ID, Id_Gorod) VALUES (1, 999)"));
    }

    void likeIgnoresCaseInEveryAlphabet_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matches");
        QTest::newRow("cyrillic both sides") << "ИВАНОВ ИВАН" << "%иван%" << true;
        QTest::newRow("cyrillic lower text") << "иванов" << "ИВАНОВ" << true;
        QTest::newRow("yo") << "ЁЛКА" << "%ёл%" << true;
        QTest::newRow("latin") << "Abc" << "aBC" << true;
        QTest::newRow("one character") << "КОТ" << "к_т" << true;
        QTest::newRow("prefix is not enough") << "ИВАНОВ" << "ИВА" << false;
        QTest::newRow("different letters") << "ПЕТРОВ" << "%иван%" << false;
    }

    void likeIgnoresCaseInEveryAlphabet()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(bool, matches);
        QCOMPARE(select("SELECT ?1 LIKE ?2", {text, pattern}).toBool(), matches);
    }

    void likeHonoursEscape()
    {
        QCOMPARE(select("SELECT ?1 LIKE ?2 ESCAPE '!'", {"100%", "100!%"}).toBool(), true);
        QCOMPARE(select("SELECT ?1 LIKE ?2 ESCAPE '!'", {"1000", "100!%"}).toBool(), false);
    }

    void yearAndMonthOfDayNumbers_data()
    {
        QTest::addColumn<QVariant>("day");
        QTest::addColumn<QVariant>("year");
        QTest::addColumn<QVariant>("month");
        QTest::newRow("epoch") << QVariant(0) << QVariant(1899) << QVariant(12);
        QTest::newRow("31 December at noon") << QVariant(45291.5) << QVariant(2023) << QVariant(12);
        QTest::newRow("1 January") << QVariant(45292) << QVariant(2024) << QVariant(1);
        QTest::newRow("null") << QVariant() << QVariant() << QVariant();
    }

    void yearAndMonthOfDayNumbers()
    {
        QFETCH(QVariant, day);
        QFETCH(QVariant, year);
        QFETCH(QVariant, month);
        QCOMPARE(select("SELECT Year(?1)", {day}).toString(), year.toString());
        QCOMPARE(select("SELECT Month(?1)", {day}).toString(), month.toString());
    }

    void dateSerials()
    {
        QCOMPARE(DateSerial::fromDate(QDate(1899, 12, 30)), 0.0);
        QCOMPARE(DateSerial::fromDate(QDate(2023, 3, 15)), 45000.0);
        QCOMPARE(DateSerial::toDateTime(45000.75), QDateTime(QDate(2023, 3, 15), QTime(18, 0)));
        QCOMPARE(MonthOfDate(45000.99), 3);
        QCOMPARE(YearOfDate(45292), 2024);
    }
};

VELMAR_GUILESS_TEST_MAIN(SqlDialectTest)
#include "tst_sqldialect.moc"
