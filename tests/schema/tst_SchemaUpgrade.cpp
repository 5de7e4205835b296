// An older database file brought to the program's schema version in place, with every
// row kept and a checked copy taken first; a newer file refused; a file whose data the
// new schema refuses left untouched.
#include "SchemaFixture.h"

#include "Connection.h"
#include "DatabaseBackup.h"
#include "DatabaseFactory.h"
#include "SchemaUpgrade.h"
#include "SqlError.h"
#include "SqliteHandle.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

namespace {

// Builds database files from the schemas of earlier versions, upgrades them in place and compares
// them with what they held before. Rows are read over a separate plain SQLite handle, because
// Connection refuses a file of another version, and whole-file checksums show whether a refused or
// needless upgrade touched a byte. The upgrade takes its time from the caller, so this fixed
// moment makes the name of the archive copy predictable.
const QDateTime moment(QDate(2026, 12, 18), QTime(9, 30, 5));

// Opens and closes its own handle on each call, so no reader is left on the file when an upgrade
// starts. Values are read as text and joined by "|", whatever their type.
QStringList rowsOf(const QString &path, const QString &sql)
{
    SqliteHandle db(path, false);
    sqlite3_stmt *statement = db.prepare(sql);
    QStringList rows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        QStringList columns;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            // SQLite returns a null pointer for an SQL NULL, and the text it does return lasts
            // only until the next step, so it is copied into a QString at once.
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, i));
            columns << (text ? QString::fromUtf8(text) : QStringLiteral("NULL"));
        }
        rows << columns.join(QLatin1Char('|'));
    }
    // The statement has to be finalized before the handle goes out of scope, since SQLite does not
    // fully close a connection that still has statements.
    sqlite3_finalize(statement);
    return rows;
}

// Covers the bytes of the file, so it notices a change that reading the rows would miss, such as a
// new version number.
QByteArray checksum(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// A store made by an older version of the program (its schema file), with a row in every
// table.
void makeOlderStore(const QString &schemaFile, const QString &path, const QString &extra = {})
{
    QFile schema(schemaFile);
    // On failure QVERIFY leaves the function with a plain return, which is why this helper returns
    // nothing.
    QVERIFY(schema.open(QIODevice::ReadOnly));
    SqliteHandle db(path, true);
    db.exec(QString::fromUtf8(schema.readAll()));
    // Masters come before the rows that refer to them, and values go by position, so they fit the
    // column order of the old schemas. Article 1 has 5 pieces at 1000.5 with 20 %: one is sold,
    // one returned, and the remaining 3 are marked down by 100.25. The two acts share the number 7
    // but fall in 2023 and 2024, which the new schema allows.
    db.exec(QStringLiteral(
        "INSERT INTO Gorod VALUES (1, 'МОСКВА');"
        "INSERT INTO Street VALUES (1, 1, 'ТВЕРСКАЯ');"
        "INSERT INTO Kem VALUES (1, 'ОВД');"
        "INSERT INTO Predmet VALUES (1, 'ПАЛЬТО', 'A1');"
        "INSERT INTO Proiz VALUES (1, 'ФАБРИКА');"
        "INSERT INTO Fiz VALUES (1, 'Иванов', 20000, '1234', '567890', 40000, 1, 1, 1, '5', 12);"
        "INSERT INTO Card VALUES (1, 1, 45000, NULL);"
        "INSERT INTO Tovar VALUES (1, 1, 1, 'серое', 'A1', 1, 1, 5, 1000.5, 20);"
        "INSERT INTO DProdano VALUES (1, 1, 45001, 1, 1000.5);"
        "INSERT INTO DVozvrat VALUES (1, 1, 45002, 1, 1000.5, 3);"
        "INSERT INTO DUcenka VALUES (1, 1, 45003, 3, 1000.5, 100.25);"
        "INSERT INTO AktUcenka VALUES (1, 7, 45003), (2, 7, 45400);")
            + extra);
}

void makeVersion1(const QString &path, const QString &extra = {})
{
    makeOlderStore(QStringLiteral(SCHEMA_V1_SQL), path, extra);
}

// Tables compared with SELECT *, so their columns must be the same in the old versions and the new
// one. TovarSum, References and AktUcenka are not here because everyRow reads them with queries of
// their own.
const QStringList tables = {"Gorod", "Street", "Kem", "Predmet", "EdIzm", "Proiz", "Fiz", "Card",
                            "Tovar", "DProdano", "DVozvrat", "DUcenka", "Const", "CardSum"};

// Reads a file of an old or the current version into the same form, so the maps taken before and
// after an upgrade can be compared directly. Anything a new version adds has to be left out here
// and checked by the test itself.
QMap<QString, QStringList> everyRow(const QString &path)
{
    QMap<QString, QStringList> all;
    for (const QString &table : tables)
        all[table] = rowsOf(path, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table));
    // Version 2 keeps the current quantity and price beside the movement totals.
    all[QStringLiteral("TovarSum")] = rowsOf(path, QStringLiteral(
        "SELECT Id_Tovar, SumPKol, SumPKolCena, SumVKol, SumVKolCena, SumMinus, SumUcenka FROM TovarSum"));
    // Version 3 adds the payouts' link.
    all[QStringLiteral("References")] = rowsOf(path, QStringLiteral(
        "SELECT * FROM \"References\" WHERE Detail <> 'Vyplata' ORDER BY rowid"));
    // Takes the three columns that the inserts fill; the year of the act is checked later through
    // qAktUcenka.
    all[QStringLiteral("AktUcenka")] = rowsOf(path, QStringLiteral("SELECT Id, Nom, DateZ FROM AktUcenka ORDER BY Id"));
    return all;
}

} // namespace

class TestSchemaUpgrade : public QObject
{
    Q_OBJECT

private slots:
    // The same rows are put into each old schema, so one set of expected values holds whichever
    // version the upgrade starts from.
    void olderFileIsUpgradedWithEveryRow_data()
    {
        QTest::addColumn<QString>("schemaFile");
        QTest::addColumn<int>("fileVersion");
        QTest::newRow("version 1") << QStringLiteral(SCHEMA_V1_SQL) << 1;
        QTest::newRow("version 2") << QStringLiteral(SCHEMA_V2_SQL) << 2;
        QTest::newRow("version 3") << QStringLiteral(SCHEMA_V3_SQL) << 3;
    }

    void olderFileIsUpgradedWithEveryRow()
    {
        QFETCH(QString, schemaFile);
        QFETCH(int, fileVersion);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Velmar.db"));
        makeOlderStore(schemaFile, path);
        QCOMPARE(SchemaUpgrade::version(path), fileVersion);
        // Rows and checksum are taken before the upgrade, as the file is changed in place and
        // could not be asked afterwards.
        const auto before = everyRow(path);
        const QByteArray original = checksum(path);

        const QString copy = SchemaUpgrade::upgrade(path, moment);

        // The copy goes into an archive folder beside the file and is named after the file and the
        // given moment, with hyphens in the time because a colon is not allowed in Windows file
        // names.
        QCOMPARE(copy, dir.filePath(QStringLiteral("Архив/Velmar_2026-12-18_09-30-05.db")));
        QCOMPARE(SchemaUpgrade::version(path), Connection::schemaVersion);
        QCOMPARE(everyRow(path), before);
        // Every table, view, trigger and index as a new file has them.
        const QString fresh = dir.filePath(QStringLiteral("new.db"));
        DatabaseFactory::createEmpty(fresh);
        // The SQL text of the objects is compared word for word, so a table altered to the same
        // meaning but with other wording fails. An upgrade step has to leave the definitions that
        // a new file gets.
        const QString schema = QStringLiteral("SELECT type, name, sql FROM sqlite_schema ORDER BY type, name");
        QCOMPARE(rowsOf(path, schema), rowsOf(fresh, schema));
        QCOMPARE(rowsOf(path, "PRAGMA integrity_check"), QStringList{"ok"});
        // everyRow leaves the payouts' link out of the comparison, so its description is checked
        // here.
        QCOMPARE(rowsOf(path, "SELECT Master, DetailSQL, Id_Master FROM \"References\" WHERE Detail = 'Vyplata'"),
                 QStringList{"Fiz|qVyplata|Id_Fiz"});
        QCOMPARE(rowsOf(path, "PRAGMA foreign_key_check"), QStringList());
        // The copy is the file as it was, the old version with the same rows.
        QCOMPARE(SchemaUpgrade::version(copy), fileVersion);
        QCOMPARE(everyRow(copy), before);
        // Confirms that the upgrade wrote to this file and did not just return a copy.
        QVERIFY(checksum(path) != original);

        // The new schema holds: the act's year is computed, the limits refuse.
        QCOMPARE(rowsOf(path, "SELECT G FROM qAktUcenka ORDER BY Id"), (QStringList{"2023", "2024"}));
        // 5 pieces less one sold and one returned leave 3; the markdown changes the price, 1000.5
        // - 100.25 = 900.25, and not the quantity.
        QCOMPARE(rowsOf(path, "SELECT KolTek, CenaTek FROM TovarSum"), QStringList{"3|900.25"});
        // The consignor's settlement is counted from the sales already there: 1000,50
        // sold at 20 %, the commission 200,10.
        QCOMPARE(rowsOf(path, "SELECT printf('%.2f|%.2f|%.2f|%.2f|%.2f', Prodano, Komissiya, KVyplate,"
                              " Vyplacheno, Saldo) FROM FizSum"),
                 QStringList{"1000.50|200.10|800.40|0.00|800.40"});
        // From here the upgraded file is used through the fixture, with statements that write, to
        // see its checks and triggers at work.
        SchemaFixture db(path);
        // One more than the largest 32-bit number, which SQLite itself would store.
        QCOMPARE(db.errorOf("UPDATE Tovar SET Kol1 = 2147483648"),
                 QString("Значение вне допустимых пределов (от -2147483648 до 2147483647): Kol1"));
        // Day 45010 is in 2023, where act 1 already has the number 7. The year in the unique pair
        // comes from the date, as the insert does not give it.
        QCOMPARE(db.errorOf("INSERT INTO AktUcenka (Id, Nom, DateZ) VALUES (3, 7, 45010)"),
                 QString("Запись с таким значением уже есть: G, Nom"));
        // And the kept totals still follow the movements.
        db.exec("INSERT INTO qDProdano VALUES (2, 1, 45005, 1, 900, NULL)");
        // The 3 pieces left after the upgrade less the one just sold.
        QCOMPARE(db.value("SELECT KolTek FROM qTovarTek WHERE Id = 1").toInt(), 2);
        db.exec("INSERT INTO Vyplata (Id, Id_Fiz, DateZ, Nom, Summa) VALUES (1, 1, 45006, 1, 500)");
        // Sales are now 1000.50 + 900 = 1900.50 and the 20 % commission is 380.10, which leaves
        // 1520.40 due; the payout of 500 brings the balance to 1020.40.
        QCOMPARE(db.value("SELECT printf('%.2f', Saldo) FROM FizSum").toString(), QString("1020.40"));
    }

    // An empty result means that no copy was made, and the missing archive folder confirms it. The
    // connection is closed before the first checksum so that the fixture has finished with the
    // file.
    void currentFileIsLeftAlone()
    {
        SchemaFixture db;
        db.connection().close();
        const QByteArray original = checksum(db.path());
        QCOMPARE(SchemaUpgrade::upgrade(db.path(), moment), QString());
        QCOMPARE(checksum(db.path()), original);
        QVERIFY(!QFileInfo::exists(DatabaseBackup::archiveFolder(db.path())));
    }

    void newerFileIsRefused()
    {
        QString path;
        {
            SchemaFixture db;
            // Counted from the program's own version, so the test stays right when that version
            // goes up.
            db.exec(QStringLiteral("PRAGMA user_version = %1").arg(Connection::schemaVersion + 1));
            db.connection().close();
            path = db.path();
            const QByteArray original = checksum(path);
            const QString expected = SchemaUpgrade::newerFileMessage(Connection::schemaVersion + 1,
                                                                     Connection::schemaVersion);
            // Upgrading and opening have to refuse with the same message but throw different
            // types, so each is caught separately and its text compared. QFAIL ends the test when
            // nothing is thrown.
            try {
                SchemaUpgrade::upgrade(path, moment);
                QFAIL("a newer file was upgraded");
            } catch (const std::runtime_error &error) {
                QCOMPARE(QString::fromUtf8(error.what()), expected);
            }
            try {
                Connection().open(path);
                QFAIL("a newer file was opened");
            } catch (const SqlError &error) {
                QCOMPARE(error.message(), expected);
            }
            // Taken after both attempts, so it shows that neither the upgrade nor the opening
            // wrote to the file.
            QCOMPARE(checksum(path), original);
        }
    }

    // Two acts numbered 7 in one year cannot both be kept by the new schema: the
    // upgrade stops, says why, and the file stays as it was, still readable.
    void fileThatTheNewSchemaRefusesIsUnchanged()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Velmar.db"));
        // Day 45010 and act 1's day 45003 are both in 2023. The version 1 schema accepts the
        // repeated number, so the conflict appears only when the rows meet the new schema.
        makeVersion1(path, QStringLiteral("INSERT INTO AktUcenka VALUES (3, 7, 45010);"));
        const QByteArray original = checksum(path);
        try {
            SchemaUpgrade::upgrade(path, moment);
            QFAIL("the upgrade went through");
        } catch (const std::runtime_error &error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains("Файл не изменён"), error.what());
        }
        // Equal bytes are a stricter demand than equal rows: a failed upgrade may not even leave
        // the file rewritten with the same content.
        QCOMPARE(checksum(path), original);
        QCOMPARE(SchemaUpgrade::version(path), 1);
        // The 12 views of the old schema are still in place, so none was dropped on the way to the
        // failure.
        QCOMPARE(rowsOf(path, "SELECT count(*) FROM sqlite_schema WHERE type = 'view'"), QStringList{"12"});
    }

    // Opening never upgrades by itself: the first open has to throw, and the same path opens once
    // upgradeIfOlder has run.
    void olderFileIsNotOpenedWithoutUpgrade()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Velmar.db"));
        makeVersion1(path);
        QVERIFY_THROWS_EXCEPTION(SqlError, Connection().open(path));
        SchemaUpgrade::upgradeIfOlder(path, moment);
        Connection connection;
        connection.open(path);
        QVERIFY(connection.isOpen());
    }
};

// These tests need no windows, so the main function creates a QCoreApplication. The moc file is
// included after it because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestSchemaUpgrade)
#include "tst_SchemaUpgrade.moc"
