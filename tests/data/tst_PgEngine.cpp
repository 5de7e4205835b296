// The server engine on the tests' own PostgreSQL server: the program's SQL in the
// server's dialect, values that read back exactly (a kopeck stays a kopeck, a day number
// keeps its time), refusals worded as the file engine words them, and datasets reading,
// writing and locking through a Connection opened on a postgresql:// address.
#include "Connection.h"
#include "Dataset.h"
#include "Field.h"
#include "Parameter.h"
#include "PgAddress.h"
#include "PgEngine.h"
#include "PgRefusal.h"
#include "PgStatement.h"
#include "PgTestDatabase.h"
#include "RowStore.h"
#include "SqlError.h"
#include "SqlFunctions.h"
#include "SqliteEngine.h"
#include "SqliteStatement.h"
#include "Statement.h"
#include "VelmarTestMain.h"

#include <QFile>
#include <QTest>

#include <sqlite3.h>

namespace {

// The same tables on both engines, in each one's types.
const char *const fileSchema = R"(
CREATE TABLE master (id INTEGER PRIMARY KEY, name TEXT NOT NULL) STRICT;
CREATE TABLE detail (id INTEGER PRIMARY KEY, id_master INTEGER REFERENCES master (id), g INTEGER, nom INTEGER,
    opis TEXT CHECK (length(opis) <= 5), kol INTEGER CHECK (kol BETWEEN -2147483648 AND 2147483647),
    flag INTEGER CHECK (flag IN (0, 1))) STRICT;
CREATE UNIQUE INDEX detail_g_nom ON detail (g, nom);
INSERT INTO master (id, name) VALUES (1, 'Первый');
INSERT INTO detail (id, id_master, g, nom) VALUES (1, 1, 2026, 5);
)";

const char *const serverSchema = R"(
CREATE TABLE master (id bigserial PRIMARY KEY, name text NOT NULL);
CREATE TABLE detail (id bigserial PRIMARY KEY, id_master bigint REFERENCES master (id), g bigint, nom bigint,
    opis text CHECK (length(opis) <= 5), kol bigint CHECK (kol BETWEEN -2147483648 AND 2147483647),
    flag bigint CHECK (flag IN (0, 1)));
CREATE UNIQUE INDEX detail_g_nom ON detail (g, nom);
INSERT INTO master (id, name) VALUES (1, 'Первый');
INSERT INTO detail (id, id_master, g, nom) VALUES (1, 1, 2026, 5);
SELECT setval('master_id_seq', 1), setval('detail_id_seq', 1);
CREATE TABLE vals (id bigserial PRIMARY KEY, r double precision, i bigint, t text, b bytea);
)";

// What a Connection checks before it takes a server's database as the program's.
const char *const programTables = R"(
CREATE TABLE const (predpriyatie text);
CREATE TABLE "references" (id bigserial PRIMARY KEY);
CREATE TABLE fiz (id bigserial PRIMARY KEY, name text);
CREATE TABLE card (id bigserial PRIMARY KEY, id_fiz bigint REFERENCES fiz (id), datez double precision);
CREATE TABLE tovar (id bigserial PRIMARY KEY, id_card bigint REFERENCES card (id), cena1 double precision);
INSERT INTO fiz (id, name) VALUES (1, 'Иванов'), (2, 'Петров');
SELECT setval('fiz_id_seq', 2);
)";

QString failureOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const SqlError &error) {
        return error.message();
    }
    return QString();
}

} // namespace

class PgEngineTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PgTestDatabase> server;
    std::unique_ptr<PgEngine> engine;
    sqlite3 *file = nullptr;
    QVariantMap fileParams;

    // The first column of every row, on each engine.
    QVariantList columnOnFile(const QString &sql, const QVariantList &arguments = {})
    {
        SqliteStatement statement(file, sql);
        for (int i = 0; i < arguments.size(); ++i)
            statement.bind(i + 1, arguments[i]);
        QVariantList values;
        while (statement.step())
            values << statement.value(0);
        return values;
    }

    QVariantList columnOnServer(const QString &sql, const QVariantList &arguments = {})
    {
        std::unique_ptr<EngineStatement> statement = engine->prepare(sql);
        for (int i = 0; i < arguments.size(); ++i)
            statement->bind(i + 1, arguments[i]);
        QVariantList values;
        while (statement->step())
            values << statement->value(0);
        return values;
    }


private slots:
    void initTestCase()
    {
        server = std::make_unique<PgTestDatabase>();
        QVERIFY2(!server->address().isEmpty(), qPrintable(server->error()));
        engine = std::make_unique<PgEngine>(server->address());
        engine->execute(QString::fromUtf8(serverSchema));
        QCOMPARE(sqlite3_open(":memory:", &file), SQLITE_OK);
        sqlite3_extended_result_codes(file, 1);
        QCOMPARE(sqlite3_exec(file, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_exec(file, fileSchema, nullptr, nullptr, nullptr), SQLITE_OK);
        SqlFunctions::registerAll(file, &fileParams);
        QFile functions(QStringLiteral(":/schema/postgresql/functions.sql"));
        QVERIFY(functions.open(QIODevice::ReadOnly));
        engine->execute(QString::fromUtf8(functions.readAll()));
    }

    void cleanupTestCase()
    {
        engine.reset();
        sqlite3_close(file);
        server.reset();
    }

    void markersBecomeTheServersOwn_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("markers");
        QTest::newRow("named, one number a name")
            << "Select * from qTovar where Id_Card=:Id and Kol > :Kol or Id_Card = :id"
            << "Select * from qTovar where Id_Card=$1 and Kol > $2 or Id_Card = $3" << QStringList{":Id", ":Kol", ":id"};
        QTest::newRow("numbered") << "UPDATE t SET a = ?2 WHERE id = ?1" << "UPDATE t SET a = $2 WHERE id = $1"
                                  << QStringList{"?1", "?2"};
        QTest::newRow("literal and quoted name untouched")
            << "Select ':no', 'it''s ?1', \"a:b\" from x where y = :Yes"
            << "Select ':no', 'it''s ?1', \"a:b\" from x where y = $1" << QStringList{":Yes"};
        QTest::newRow("bracketed name, cast, comment")
            << "Select * from [References] where id = :Id::bigint -- :not\n and 1=1"
            << "Select * from \"references\" where id = $1::bigint -- :not\n and 1=1" << QStringList{":Id"};
        QTest::newRow("like ignores letter case") << "Select * from x where Name Like :p and Unlike not like 'like'"
                                                  << "Select * from x where Name ILIKE $1 and Unlike not ILIKE 'like'"
                                                  << QStringList{":p"};
    }

    void markersBecomeTheServersOwn()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QFETCH(QStringList, markers);
        QStringList found;
        QCOMPARE(QString::fromUtf8(PgStatement::translate(sql, &found)), expected);
        QCOMPARE(found, markers);
    }

    void valuesReadBackExactly_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("kopecks") << "r" << QVariant(123456789.99) << QVariant(123456789.99);
        QTest::newRow("a sum of prices") << "r" << QVariant(19.99 * 3) << QVariant(19.99 * 3);
        QTest::newRow("day number with time") << "r" << QVariant(46009.75) << QVariant(46009.75);
        QTest::newRow("a date binds as its day number")
            << "r" << QVariant(QDate(2026, 12, 18)) << QVariant(double(QDate(1899, 12, 30).daysTo(QDate(2026, 12, 18))));
        QTest::newRow("whole number beyond a double")
            << "i" << QVariant(qlonglong(9007199254740993)) << QVariant(qlonglong(9007199254740993));
        QTest::newRow("Cyrillic text") << "t" << QVariant(QStringLiteral("Ёлка, ёж «Ъ»")) << QVariant(QStringLiteral("Ёлка, ёж «Ъ»"));
        QTest::newRow("bytes") << "b" << QVariant(QByteArray("\0\x01\xff'", 4)) << QVariant(QByteArray("\0\x01\xff'", 4));
        QTest::newRow("null") << "t" << QVariant() << QVariant();
    }

    void valuesReadBackExactly()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QVariant, expected);
        std::unique_ptr<EngineStatement> insert =
            engine->prepare(QStringLiteral("INSERT INTO vals (%1) VALUES (?1) RETURNING %1").arg(column));
        insert->bind(1, value);
        QVERIFY(insert->step());
        QCOMPARE(insert->value(0), expected);

        // The snapshot's path reads the same.
        RowStore store;
        store.reset(1);
        insert->appendRowTo(store);
        QCOMPARE(store.value(0, 0), expected);
    }

    void likeMatchesAsOnTheFile_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matches");
        QTest::newRow("Cyrillic, other case") << "Москва" << "%СКВ%" << true;
        QTest::newRow("capital Ё, small pattern") << "Ёлка" << "ёл%" << true;
        QTest::newRow("all capitals, one any") << "ЁЛКА" << "%лк_" << true;
        QTest::newRow("е is not ё") << "елка" << "ёл%" << false;
        QTest::newRow("Latin, other case") << "Moscow" << "mos%" << true;
        QTest::newRow("mixed alphabets") << "Ткань Denim" << "%ь d%" << true;
        QTest::newRow("one character is one") << "abc" << "a_" << false;
        QTest::newRow("no match") << "Петров" << "%иван%" << false;
    }

    void likeMatchesAsOnTheFile()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(bool, matches);
        const QString sql = QStringLiteral("SELECT CASE WHEN ?1 like ?2 THEN 1 ELSE 0 END");
        QCOMPARE(columnOnFile(sql, {text, pattern}), QVariantList{qlonglong(matches)});
        QCOMPARE(columnOnServer(sql, {text, pattern}), QVariantList{qlonglong(matches)});
    }

    // A saved query that reads its parameter through param(name), and Year and Month of
    // a day number, answer alike on both engines.
    void viewWithAParameterGivesTheSameRows()
    {
        const QString table = QStringLiteral("CREATE TABLE days (id INTEGER PRIMARY KEY, dr %1); "
                                             "INSERT INTO days (id, dr) VALUES (1, 46009.25), (2, 46009.99), "
                                             "(3, 46010.0), (4, 46008.999); ");
        const QString view = QStringLiteral("CREATE VIEW rday AS SELECT id FROM days "
                                            "WHERE dr >= param('pDate') AND dr < param('pDate') + 1");
        QCOMPARE(sqlite3_exec(file, (table.arg("REAL") + view).toUtf8().constData(), nullptr, nullptr, nullptr),
                 SQLITE_OK);
        engine->execute(table.arg(QStringLiteral("double precision")) + view);

        const QDate day = QDate(1899, 12, 30).addDays(46009);
        fileParams = {{QStringLiteral("pDate"), day}};
        engine->setStatementParams({{QStringLiteral("pDate"), day}});
        const QString rows = QStringLiteral("Select id from rDay order by id");
        QCOMPARE(columnOnFile(rows), (QVariantList{qlonglong(1), qlonglong(2)}));
        QCOMPARE(columnOnServer(rows), (QVariantList{qlonglong(1), qlonglong(2)}));

        // Without the parameter the query has no rows on either.
        fileParams.clear();
        engine->setStatementParams({});
        QCOMPARE(columnOnFile(rows), QVariantList());
        QCOMPARE(columnOnServer(rows), QVariantList());

        const QString yearAndMonth = QStringLiteral("SELECT Year(?1) * 100 + Month(?1)");
        QCOMPARE(columnOnServer(yearAndMonth, {46009.75}), columnOnFile(yearAndMonth, {46009.75}));
        QCOMPARE(columnOnFile(yearAndMonth, {46009.75}), QVariantList{qlonglong(day.year() * 100 + day.month())});
    }

    void refusalsWordedAsOnTheFile_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a referenced row deleted")
            << "DELETE FROM master WHERE id = 1" << "Запись нельзя удалить: на неё ссылаются другие записи.";
        QTest::newRow("a reference to nothing")
            << "INSERT INTO detail (id_master) VALUES (99)"
            << "Запись ссылается на запись справочника или документа, которой нет в базе данных.";
        QTest::newRow("a duplicate act number")
            << "INSERT INTO detail (g, nom) VALUES (2026, 5)" << "Запись с таким значением уже есть: g, nom";
        QTest::newRow("a text too long") << "INSERT INTO detail (opis) VALUES ('длинный')" << "Текст длиннее 5 знаков: opis";
        QTest::newRow("a number out of range")
            << "INSERT INTO detail (kol) VALUES (3000000000)"
            << "Значение вне допустимых пределов (от -2147483648 до 2147483647): kol";
        QTest::newRow("yes or no") << "INSERT INTO detail (flag) VALUES (2)" << "Допускается только «да» или «нет»: flag";
        QTest::newRow("a required field") << "INSERT INTO master (name) VALUES (NULL)" << "Не заполнено обязательное поле: name";
    }

    void refusalsWordedAsOnTheFile()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        const QString onFile = failureOf([&] { SqliteStatement(file, sql).step(); });
        const QString onServer = failureOf([&] { engine->prepare(sql)->step(); });
        QCOMPARE(onFile, expected);
        QCOMPARE(onServer, expected);
    }

    void labelsNameTheFieldOnBoth()
    {
        const auto labelOf = [](const QString &column) {
            return column.compare(QLatin1String("opis"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Описание") : QString();
        };
        const QString sql = QStringLiteral("INSERT INTO detail (opis) VALUES ('длинный')");
        for (const std::function<void()> &run : {std::function<void()>([&] { engine->prepare(sql)->step(); }),
                                                  std::function<void()>([&] { SqliteStatement(file, sql).step(); })}) {
            try {
                run();
                QFAIL("the long text was taken");
            } catch (const SqlError &error) {
                QCOMPARE(error.reworded(EngineRefusal::Action::Write, labelOf).message(),
                         QStringLiteral("Текст длиннее 5 знаков: Описание"));
            }
        }
    }

    void checkConditionsReadAsTheFilesSchemaWritesThem_data()
    {
        QTest::addColumn<QString>("definition");
        QTest::addColumn<QString>("condition");
        QTest::newRow("length") << "CHECK ((length(opis) <= 255))" << "length(opis) <= 255";
        QTest::newRow("range") << "CHECK (((kol >= '-2147483648'::integer) AND (kol <= 2147483647)))"
                               << "kol BETWEEN -2147483648 AND 2147483647";
        QTest::newRow("money") << "CHECK (((cena1 >= ('-999999999.99'::numeric)::double precision) AND "
                                  "(cena1 <= (999999999.99)::double precision)))"
                               << "cena1 BETWEEN -999999999.99 AND 999999999.99";
        QTest::newRow("yes or no") << "CHECK ((flag = ANY (ARRAY[0, 1])))" << "flag IN (0, 1)";
    }

    void checkConditionsReadAsTheFilesSchemaWritesThem()
    {
        QFETCH(QString, definition);
        QFETCH(QString, condition);
        QCOMPARE(PgRefusal::checkCondition(definition), condition);
    }

    void passwordIsNeverShown_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("shown");
        QTest::newRow("in the user part") << "postgresql://velmar:secret@db.local:5432/store"
                                          << "postgresql://velmar@db.local:5432/store";
        QTest::newRow("as a parameter") << "postgresql://db.local/store?password=secret&sslmode=require"
                                        << "postgresql://db.local/store?sslmode=require";
    }

    void passwordIsNeverShown()
    {
        QFETCH(QString, address);
        QFETCH(QString, shown);
        QCOMPARE(PgAddress::shown(address), shown);
        // Nor in the message of a failed connection.
        Connection connection;
        const QString message = failureOf([&] {
            connection.open(QString(address).replace(QLatin1String("db.local"), QLatin1String("/nonexistent-velmar")));
        });
        QVERIFY(!message.isEmpty());
        QVERIFY2(!message.contains(QLatin1String("secret")), qPrintable(message));
    }

    // A Connection on a postgresql:// address: datasets read with parameters, write back
    // with keys the server gives, and a row another workstation changed fails the save.
    void datasetsWorkOnTheServer()
    {
        PgTestDatabase store;
        QVERIFY2(!store.address().isEmpty(), qPrintable(store.error()));
        {
            PgEngine setup(store.address());
            setup.execute(QString::fromUtf8(programTables));
        }
        Connection connection;
        const QString unversioned = failureOf([&] { connection.open(store.address()); });
        QVERIFY2(unversioned.contains(QStringLiteral("версия схемы 0")), qPrintable(unversioned));
        {
            PgEngine setup(store.address());
            setup.execute(QStringLiteral("CREATE TABLE schemaversion (version integer); "
                                         "INSERT INTO schemaversion VALUES (%1)")
                              .arg(Connection::schemaVersion));
        }
        connection.open(store.address());

        Dataset persons(&connection);
        persons.setObjectName(QStringLiteral("qFiz"));
        persons.setSql({QStringLiteral("Select *"), QStringLiteral("From Fiz"), QStringLiteral("where Id >= :From order by Id")});
        persons.paramByName(QStringLiteral("From"))->setValue(2);
        persons.open();
        QCOMPARE(persons.recordCount(), 1);
        QCOMPARE(persons.fieldByName(QStringLiteral("Name"))->asString(), QStringLiteral("Петров"));

        persons.append();
        persons.fieldByName(QStringLiteral("Name"))->setValue(QStringLiteral("Сидоров"));
        persons.post();
        QCOMPARE(persons.fieldByName(QStringLiteral("Id"))->value().toInt(), 3);

        // Another workstation renames Петров before this one saves its edit.
        Connection other;
        other.open(store.address());
        Dataset otherPersons(&other);
        otherPersons.setObjectName(QStringLiteral("qFiz"));
        otherPersons.setSql({QStringLiteral("Select *"), QStringLiteral("From Fiz"), QStringLiteral("where Id = 2")});
        otherPersons.open();
        otherPersons.edit();
        otherPersons.fieldByName(QStringLiteral("Name"))->setValue(QStringLiteral("Петров-Водкин"));
        otherPersons.post();

        persons.first();
        persons.edit();
        persons.fieldByName(QStringLiteral("Name"))->setValue(QStringLiteral("Петров П."));
        QVERIFY(failureOf([&] { persons.post(); }).startsWith(QStringLiteral("Запись изменена другим пользователем")));
        QVERIFY(!connection.inTransaction());
        persons.cancel();

        // A row that others refer to stays, worded as on the file.
        Dataset cards(&connection);
        cards.setObjectName(QStringLiteral("qCard"));
        cards.setSql({QStringLiteral("Select *"), QStringLiteral("From Card")});
        cards.open();
        cards.append();
        cards.fieldByName(QStringLiteral("Id_Fiz"))->setValue(3);
        cards.post();
        persons.last();
        QCOMPARE(persons.fieldByName(QStringLiteral("Name"))->asString(), QStringLiteral("Сидоров"));
        QVERIFY(failureOf([&] { persons.deleteRecord(); }).contains(QStringLiteral("на неё ссылаются другие записи")));
        cards.deleteRecord();
        persons.deleteRecord();
        QCOMPARE(persons.recordCount(), 1);
        connection.close();
        other.close();
    }

    // param(name) of the saved queries reads the session's settings, which follow the
    // running dataset's parameters.
    void parametersReachTheSessionSettings()
    {
        PgTestDatabase store;
        QVERIFY2(!store.address().isEmpty(), qPrintable(store.error()));
        PgEngine server(store.address());
        server.setStatementParams({{QStringLiteral("pDate"), QDate(2026, 12, 18)}});
        std::unique_ptr<EngineStatement> read = server.prepare(
            QStringLiteral("SELECT nullif(current_setting('velmar.pdate', true), '')::float8, "
                           "current_setting('velmar.other', true)"));
        QVERIFY(read->step());
        QCOMPARE(read->value(0).toDouble(), double(QDate(1899, 12, 30).daysTo(QDate(2026, 12, 18))));
        read->reset();
        server.setStatementParams({{QStringLiteral("other"), QStringLiteral("x")}});
        QVERIFY(read->step());
        QCOMPARE(read->value(0).isNull(), true);
        QCOMPARE(read->value(1).toString(), QStringLiteral("x"));
    }
};

VELMAR_GUILESS_TEST_MAIN(PgEngineTest)
#include "tst_PgEngine.moc"
