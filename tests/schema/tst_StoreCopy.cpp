// Copying a store between a database file and the server (velmar-dbtool --copy): a round
// trip keeps every row, key and kept total; a target that is not new is refused and left
// alone; a copy that fails halfway or does not add up leaves nothing behind.
#include "Connection.h"
#include "DatabaseFactory.h"
#include "DemoStoreGenerator.h"
#include "Engine.h"
#include "EngineStatement.h"
#include "PgEngine.h"
#include "PgTestDatabase.h"
#include "SqlError.h"
#include "SqliteHandle.h"
#include "StoreCopy.h"
#include "StoreTables.h"
#include "VelmarTestMain.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QDateTime now(QDate(2026, 12, 18), QTime(9, 0));

// A small demo store, and a consignor whose texts and dates try the copy's escaping: a
// tab, a line break, a backslash, an apostrophe, "ё", a day number with its time.
void makeStore(const QString &path)
{
    DatabaseFactory::createEmpty(path);
    SqliteHandle db(path, false);
    DemoStoreSize size = DemoStoreSize::small();
    size.persons = 40;
    size.cards = 100;
    size.articles = 300;
    size.movements = 400;
    DemoStoreGenerator(db, 7).generate(size, 46357);
    db.exec(QStringLiteral("INSERT INTO Fiz (Name, DR, Pasp_S, Dom, Kv) VALUES "
                           "('Ёлкина\tО''Нил\\н\nвторая строка', 45123.456789012345, NULL, 'д. 1\r', -32768)"));
}

// Every row of every table of the store, columns as stored (numbers to the last digit),
// rows in the order of all their columns.
QStringList everyRow(Engine &engine)
{
    QStringList rows;
    for (const StoreTables::Table &table : StoreTables::inCopyOrder()) {
        if (!engine.source(table.name))
            continue;
        QStringList columns, order;
        for (int c = 0; c < table.columns.size(); ++c) {
            columns << '[' + table.columns[c] + ']';
            order << QString::number(c + 1);
        }
        const auto statement = engine.prepare(QStringLiteral("SELECT %1 FROM [%2] ORDER BY %3")
                                                  .arg(columns.join(", "), table.name, order.join(", ")));
        while (statement->step()) {
            QStringList row{table.name};
            for (int c = 0; c < statement->columnCount(); ++c) {
                const QVariant value = statement->value(c);
                row << (value.isNull() ? QStringLiteral("null")
                        : value.typeId() == QMetaType::Double ? QString::number(value.toDouble(), 'g', 17)
                                                               : value.toString());
            }
            rows << row.join('|');
        }
    }
    return rows;
}

QStringList everyRowOf(const QString &store)
{
    Connection connection;
    connection.open(store);
    return everyRow(*connection.engine());
}

QVariant single(Engine &engine, const QString &sql)
{
    const auto statement = engine.prepare(sql);
    return statement->step() ? statement->value(0) : QVariant();
}

int serverTables(const QString &address)
{
    PgEngine server(address);
    return single(server, "SELECT count(*) FROM pg_class WHERE relkind = 'r' AND relnamespace = 'public'::regnamespace")
        .toInt();
}

QByteArray checksum(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// The message of the copy's failure; empty when it was made.
QString failureOf(const QString &from, const QString &to)
{
    try {
        StoreCopy().run(from, to, now);
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

} // namespace

class tst_StoreCopy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const PgTestDatabase server;
        QVERIFY2(!server.address().isEmpty(), qPrintable(server.error()));
        QVERIFY(dir_.isValid());
        store_ = dir_.filePath("store.db");
        makeStore(store_);
    }

    // File → server → file: the same rows in every table, the kept totals among them;
    // the server's store opens as the program opens it, and its next new key follows
    // the copied ones.
    void roundTripKeepsEveryRow()
    {
        PgTestDatabase server;
        const QString back = dir_.filePath("back.db");
        QStringList said;
        StoreCopy([&](const QString &line) { said << line; }).run(store_, server.address(), now);
        QVERIFY(said.contains("Итоги FizSum совпадают с источником и с пересчётом."));
        StoreCopy().run(server.address(), back, now);

        const QStringList original = everyRowOf(store_);
        QVERIFY(original.size() > 1000);
        QCOMPARE(everyRowOf(server.address()), original);
        QCOMPARE(everyRowOf(back), original);

        Connection connection;
        connection.open(server.address());
        Engine &engine = *connection.engine();
        const qint64 top = single(engine, "SELECT max(id) FROM fiz").toLongLong();
        engine.execute("INSERT INTO fiz (name) VALUES ('Новый')");
        QCOMPARE(single(engine, "SELECT max(id) FROM fiz").toLongLong(), top + 1);
        QCOMPARE(single(engine, "SELECT count(*) FROM fizsum WHERE id_fiz = " + QString::number(top + 1)).toInt(), 1);
    }

    // A target that is not new is refused before anything is written, and left as it was.
    void targetNotNewRefused()
    {
        const QString existing = dir_.filePath("existing.db");
        DatabaseFactory::createEmpty(existing);
        const QByteArray before = checksum(existing);
        QVERIFY(failureOf(store_, existing).contains("уже есть"));
        QCOMPARE(checksum(existing), before);

        PgTestDatabase server;
        DatabaseFactory::createOnServer(server.address());
        QVERIFY(failureOf(store_, server.address()).contains("уже есть таблицы"));
        Connection connection;
        connection.open(server.address());
        QCOMPARE(single(*connection.engine(), "SELECT count(*) FROM edizm").toInt(), 5);
        QCOMPARE(single(*connection.engine(), "SELECT count(*) FROM fiz").toInt(), 0);
    }

    void failureLeavesNothing_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("toServer");
        QTest::addColumn<QString>("said");
        // An article of a card that is not there: written with the links unchecked, refused by the copy.
        const QString dangling = "PRAGMA foreign_keys = OFF;"
                                 "INSERT INTO Tovar (Id, Id_Card, Kol1, Cena1) VALUES (900000, 900000, 1, 10)";
        // A kept total that its movements do not give.
        const QString wrongTotal = "UPDATE TovarSum SET KolTek = KolTek + 1 WHERE Id_Tovar = (SELECT max(Id_Tovar) FROM TovarSum)";
        QTest::newRow("dangling link, to the server") << dangling << true << "Таблица Tovar не скопирована";
        QTest::newRow("dangling link, to a file") << dangling << false << "Таблица Tovar не скопирована";
        QTest::newRow("wrong kept total, to the server") << wrongTotal << true << "Хранимые итоги TovarSum не сходятся";
        QTest::newRow("wrong kept total, to a file") << wrongTotal << false << "Хранимые итоги TovarSum не сходятся";
    }

    // The fault stops the copy halfway (a refused row) or at its checks; either way the
    // server database is left without tables and no file is left.
    void failureLeavesNothing()
    {
        QFETCH(QString, fault);
        QFETCH(bool, toServer);
        QFETCH(QString, said);
        const QString faulty = dir_.filePath("faulty.db");
        QFile::remove(faulty);
        QVERIFY(QFile::copy(store_, faulty));
        SqliteHandle(faulty, false).exec(fault);

        const std::unique_ptr<PgTestDatabase> server(toServer ? new PgTestDatabase : nullptr);
        const QString target = toServer ? server->address() : dir_.filePath("target.db");
        const QString failure = failureOf(faulty, target);
        QVERIFY2(failure.contains(said), qPrintable(failure));
        if (toServer)
            QCOMPARE(serverTables(target), 0);
        else
            QVERIFY(!QFile::exists(target));
    }

private:
    QTemporaryDir dir_;
    QString store_;
};

VELMAR_GUILESS_TEST_MAIN(tst_StoreCopy)
#include "tst_StoreCopy.moc"
