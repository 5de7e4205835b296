// Faults of the file and the engine reach the user in Russian: the engine's own English
// words, useful to support, travel as the message's details and never stand in its main
// text. Each case makes the fault for real on a database file of its own.
#include "Connection.h"
#include "DatabaseFileCheck.h"
#include "MessageDetails.h"
#include "SqlError.h"
#include "TestDatabase.h"
#include "VelmarTestMain.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <sqlite3.h>

#include <functional>

namespace {

// The message of what a step threw; empty when it threw nothing.
QString messageOf(const std::function<void()> &step)
{
    try {
        step();
    } catch (const SqlError &error) {
        return error.message();
    }
    return {};
}

// Page 2 onwards overwritten: the first page (the schema) still reads, the tables do not.
void damagePages(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const qint64 pageSize = 4096;
    QVERIFY(file.size() > pageSize);
    file.seek(pageSize);
    file.write(QByteArray(int(file.size() - pageSize), '\xAB'));
}

} // namespace

class tst_FaultWording : public QObject
{
    Q_OBJECT

private slots:
    void faultsAreWordedInRussian_data();
    void faultsAreWordedInRussian();
};

void tst_FaultWording::faultsAreWordedInRussian_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("said");   // a piece of the main text
    QTest::addColumn<QString>("engine"); // a piece of the details; empty: none

    QTest::newRow("disk full") << "full" << "Нет места на диске" << "";
    QTest::newRow("read-only") << "read-only" << "только для чтения" << "";
    QTest::newRow("no such table") << "unknown table" << "База данных не выполнила действие" << "no such table";
    QTest::newRow("damaged pages at opening") << "damaged" << "Файл базы данных повреждён" << "malformed";
    QTest::newRow("damaged pages found by the check") << "checked" << "Файл базы данных повреждён" << "malformed";
    QTest::newRow("not a database") << "not a database" << "Файл не является базой данных" << "";
    QTest::newRow("cannot open") << "cannot open" << "Ошибка ввода-вывода" << "unable to open";
}

void tst_FaultWording::faultsAreWordedInRussian()
{
    QFETCH(QString, fault);
    QFETCH(QString, said);
    QFETCH(QString, engine);
    TestDatabase db;
    db.fillSmallStore();
    const QString path = db.path();
    QString message;
    if (fault == QLatin1String("full")) {
        db.exec(QStringLiteral("CREATE TABLE Big (b BLOB)"));
        const int pages = db.scalar(QStringLiteral("PRAGMA page_count")).toInt();
        db.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
        message = messageOf([&] { db.connection().execute(QStringLiteral("INSERT INTO Big VALUES (zeroblob(100000))")); });
    } else if (fault == QLatin1String("read-only")) {
        db.exec(QStringLiteral("PRAGMA query_only = 1"));
        message = messageOf([&] { db.connection().execute(QStringLiteral("DELETE FROM Fiz")); });
    } else if (fault == QLatin1String("unknown table")) {
        message = messageOf([&] { db.connection().execute(QStringLiteral("DELETE FROM NoSuchTable")); });
    } else if (fault == QLatin1String("damaged")) {
        db.connection().close();
        damagePages(path);
        message = messageOf([&] {
            Connection damaged;
            damaged.open(path);
            damaged.execute(QStringLiteral("SELECT count(*) FROM Fiz"));
        });
    } else if (fault == QLatin1String("checked")) {
        db.connection().close();
        damagePages(path);
        message = DatabaseFileCheck::inspect(path, 1000, DatabaseFileCheck::Depth::Pages).message;
    } else if (fault == QLatin1String("not a database")) {
        db.connection().close();
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(8192, 'x'));
        file.close();
        message = messageOf([&] { Connection().open(path); });
    } else {
        message = DatabaseFileCheck::engineProblem(SQLITE_CANTOPEN, path, QStringLiteral("unable to open database file"))
                      .message;
    }

    const QString main = MessageDetails::text(message);
    QVERIFY2(main.contains(said), qPrintable(message));
    static const QRegularExpression englishWord(QStringLiteral("[A-Za-z]{3,}"));
    QVERIFY2(!QString(main).remove(path).contains(englishWord), qPrintable(main));
    if (!engine.isEmpty())
        QVERIFY2(MessageDetails::details(message).contains(engine), qPrintable(message));
}

VELMAR_TEST_MAIN(tst_FaultWording)
#include "tst_FaultWording.moc"
