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

namespace {

// Matching on whole strings folded by Qt, character by character: what the program's like
// must answer, however it gets there.
bool referenceLike(const QString &pattern, const QString &text, QChar escape)
{
    // Both sides are folded before matching starts, so the loop below compares single characters
    // exactly and has no case rule of its own.
    const QString p = pattern.toCaseFolded(), t = text.toCaseFolded();
    // starP is the pattern position just after the last % met, and starT is the text position
    // where the characters after that % are being tried. Both stay at -1 until a % is met.
    qsizetype pi = 0, ti = 0, starP = -1, starT = -1;
    while (ti < t.size()) {
        if (pi < p.size()) {
            const QChar c = p.at(pi);
            // An escaped character must equal the text character literally, so 100!% matches 100%
            // but not 1000. On a mismatch nothing advances and control falls through to the retry
            // below. An escape that ends the pattern has nothing to protect and is compared like
            // an ordinary character.
            if (c == escape && pi + 1 < p.size()) {
                if (p.at(pi + 1) == t.at(ti)) {
                    pi += 2;
                    ++ti;
                    continue;
                }
            } else if (c == QLatin1Char('%')) {
                // A % first takes no characters at all; the retry below lengthens it one character
                // at a time.
                starP = ++pi;
                starT = ti;
                continue;
            } else if (c == QLatin1Char('_') || c == t.at(ti)) {
                ++pi;
                ++ti;
                continue;
            }
        }
        // Without an earlier % there is nothing to stretch, so the first mismatch is final.
        if (starP < 0)
            return false;
        // Lets the last % take one more character and tries the rest of the pattern again. With %b
        // against ab, b fails on a, starT goes from 0 to 1, and b then matches the second
        // character.
        pi = starP;
        ti = ++starT;
    }
    // The text is used up, so what is left of the pattern may only be % signs, which match
    // nothing: ab% accepts ab, while ab_ does not.
    while (pi < p.size() && p.at(pi) == QLatin1Char('%'))
        ++pi;
    return pi == p.size();
}

} // namespace

// QtTest runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the slot it is named after.
class SqlDialectTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> db;

    // Gives the first column of the first row, or an invalid QVariant when there is no row.
    // Arguments are bound from 1, so arguments[0] is ?1. Since step() runs the statement, an
    // INSERT can go through here too.
    QVariant select(const QString &sql, const QVariantList &arguments)
    {
        Statement statement(db->connection(), sql);
        for (int i = 0; i < arguments.size(); ++i)
            statement.bind(i + 1, arguments[i]);
        return statement.step() ? statement.value(0) : QVariant();
    }

private slots:
    // Runs once before all the tests, so they share one database and what one of them creates is
    // still there for the next.
    void initTestCase() { db = std::make_unique<TestDatabase>(); }

    void openRefusesWhatIsNotAProgramDatabase_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::addColumn<QString>("messageStart");
        QTest::newRow("missing") << QByteArray() << "Файл базы данных не найден";
        // A file that exists and is not empty but has no database header, so the refusal has to
        // come from its content.
        QTest::newRow("not a database") << QByteArray(4096, 'x') << "Файл не является базой данных";
    }

    void openRefusesWhatIsNotAProgramDatabase()
    {
        if (db->onServer())
            QSKIP("a file's own check");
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
            // Reached only if open() did not throw.
            QFAIL("opened");
        } catch (const SqlError &error) {
            QVERIFY2(error.message().startsWith(messageStart), qPrintable(error.message()));
        }
        QVERIFY(!connection.isOpen());
        // A refused open must leave the disk as it was: a missing file must not be created, and an
        // existing one must not be removed.
        QCOMPARE(QFile::exists(path), !content.isEmpty());
    }

    void openRefusesADatabaseWithoutTheProgramsTables()
    {
        if (db->onServer())
            QSKIP("a file's own check (tst_PgEngine refuses a server database without them)");
        QTemporaryDir folder;
        const QString path = folder.filePath("other.db");
        sqlite3 *other = nullptr;
        // Made through SQLite directly, so the file is a valid database and only its tables can be
        // the reason for the refusal.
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
        // The server always enforces them; how both wait for another connection's lock is
        // tst_LockWaits's.
        if (!db->onServer())
            QCOMPARE(select("PRAGMA foreign_keys", {}).toInt(), 1);
        // Nothing here creates a city 999, so the insert breaks the reference and must surface as
        // an SqlError.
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
        // A pattern without % has to cover the whole text, not just its beginning.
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

    // Over a table, so that each pattern is folded once and many texts after it: the
    // same answers as folding both sides whole with Qt (the reference below).
    void likeOverATableAgreesWithWholeStringFolding()
    {
        const QStringList texts{"ИВАНОВ Иван", "ёлка ЁЛКА", "Ёжик", "Abc-12 ДЕФ", "ЪЫЬ эюя", "Ѐѐ Џџ", "café CAFÉ", "",
                                "100% хлопок", "a_b", "ЧАСЫ НАСТЕННЫЕ", "ßtraße", "日本語 テキスト", "ΑΒΓ αβγ"};
        const QStringList patterns{"%иван%", "ЁЛ%", "%ёж%", "abc%", "%дef%", "%Ъ_Ь%", "%ѐ%џ%", "%É", "",
                                   "100!%%", "a!_b", "%настенные", "%STRASSE%", "%テ%", "%βγ", "%", "_", "%%а%%"};
        db->exec("CREATE TEMP TABLE LikeTexts (N INTEGER, Text TEXT)");
        // n is stored with the text because the query below sorts by it; the results then line up
        // with the order of texts.
        for (int n = 0; n < texts.size(); ++n)
            select("INSERT INTO LikeTexts VALUES (?1, ?2)", {n, texts[n]});
        for (const QString &pattern : patterns) {
            Statement matches(db->connection(), "SELECT Text LIKE ?1 ESCAPE '!' FROM LikeTexts ORDER BY N");
            matches.bind(1, pattern);
            // One digit for each text, in list order, so a failure shows which text disagrees. The
            // empty pattern, for example, matches only the eighth of the fourteen texts and gives
            // 00000001000000.
            QString found;
            while (matches.step())
                found += matches.value(0).toBool() ? QLatin1Char('1') : QLatin1Char('0');
            QString expected;
            for (const QString &text : texts)
                expected += referenceLike(pattern, text, QLatin1Char('!')) ? QLatin1Char('1') : QLatin1Char('0');
            QVERIFY2(found == expected, qPrintable(pattern + ": " + found + " expected " + expected));
        }
    }

    void yearAndMonthOfDayNumbers_data()
    {
        QTest::addColumn<QVariant>("day");
        QTest::addColumn<QVariant>("year");
        QTest::addColumn<QVariant>("month");
        // Day 0 is 30 December 1899, hence year 1899 and month 12.
        QTest::newRow("epoch") << QVariant(0) << QVariant(1899) << QVariant(12);
        // The fraction is the time of day. Rounding 45291.5 up would give 45292, which is already
        // 1 January 2024.
        QTest::newRow("31 December at noon") << QVariant(45291.5) << QVariant(2023) << QVariant(12);
        QTest::newRow("1 January") << QVariant(45292) << QVariant(2024) << QVariant(1);
        QTest::newRow("null") << QVariant() << QVariant() << QVariant();
    }

    void yearAndMonthOfDayNumbers()
    {
        QFETCH(QVariant, day);
        QFETCH(QVariant, year);
        QFETCH(QVariant, month);
        // Compared as strings, so the integer type the engine returns does not matter, and a null,
        // which becomes an empty string, equals the expected null.
        QCOMPARE(select("SELECT Year(?1)", {day}).toString(), year.toString());
        QCOMPARE(select("SELECT Month(?1)", {day}).toString(), month.toString());
    }

    void dateSerials()
    {
        QCOMPARE(DateSerial::fromDate(QDate(1899, 12, 30)), 0.0);
        QCOMPARE(DateSerial::fromDate(QDate(2023, 3, 15)), 45000.0);
        // 0.75 of a day is 18 hours.
        QCOMPARE(DateSerial::toDateTime(45000.75), QDateTime(QDate(2023, 3, 15), QTime(18, 0)));
        QCOMPARE(MonthOfDate(45000.99), 3);
        QCOMPARE(YearOfDate(45292), 2024);
    }
};

VELMAR_GUILESS_TEST_MAIN(SqlDialectTest)
#include "tst_sqldialect.moc"
