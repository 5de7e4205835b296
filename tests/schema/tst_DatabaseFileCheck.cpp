// What opening meets in a file, each with its own message, and the file left as it was:
// a damaged file, one another connection holds, one that is no database, a read-only
// file and a read-only folder.
#include "StoreFiles.h"

#include "Connection.h"
#include "DatabaseFileCheck.h"
#include "SqlError.h"

#include "VelmarTestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using State = DatabaseFileCheck::State;
using Depth = DatabaseFileCheck::Depth;

constexpr int shortBusyMs = 100; // the program waits 5 s; the test need not

// Root writes whatever the permission bits say, so a test run as root checks the
// read-only cases as an ordinary user (the effective user, which open() and the
// check use), and returns to root after.
class AsOrdinaryUser
{
public:
    AsOrdinaryUser() : switched_(geteuid() == 0 && seteuid(nobody) == 0) {}
    ~AsOrdinaryUser()
    {
        if (switched_ && seteuid(0) != 0)
            qFatal("cannot return to root");
    }
    bool canFeelPermissions() const { return geteuid() != 0; }

private:
    static constexpr uid_t nobody = 65534;
    bool switched_;
};

// A second connection that holds the file with an exclusive lock until it is destroyed.
class Locker
{
public:
    explicit Locker(const QString &path)
    {
        sqlite3_open(QFile::encodeName(path).constData(), &db_);
        sqlite3_exec(db_, "PRAGMA journal_mode = DELETE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    }
    ~Locker()
    {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }

private:
    sqlite3 *db_ = nullptr;
};

} // namespace

class tst_DatabaseFileCheck : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString path_;

private slots:
    void init()
    {
        path_ = QDir(dir_.path()).filePath(QStringLiteral("Velmar.db"));
        QFile::remove(path_);
        chmod(QFile::encodeName(dir_.path()).constData(), 0755);
        StoreFiles::makeStore(path_);
    }

    void cleanup()
    {
        chmod(QFile::encodeName(dir_.path()).constData(), 0755);
        chmod(QFile::encodeName(path_).constData(), 0644);
    }

    void states_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("message");

        const int pages = int(Depth::Pages);
        const int schema = int(Depth::Schema);
        QTest::newRow("sound") << "" << pages << int(State::Good) << "";
        QTest::newRow("sound, schema only") << "" << schema << int(State::Good) << "";
        QTest::newRow("damaged") << "damage" << pages << int(State::Damaged) << "Файл базы данных повреждён";
        // The opening's quick reading does not reach the pages; the check after it does.
        QTest::newRow("damaged pages, schema only") << "damage" << schema << int(State::Good) << "";
        QTest::newRow("damaged schema") << "damage schema" << pages << int(State::Damaged)
                                        << "Файл базы данных повреждён";
        QTest::newRow("damaged schema, schema only")
            << "damage schema" << schema << int(State::Damaged) << "Файл базы данных повреждён";
        QTest::newRow("locked by another connection")
            << "lock" << pages << int(State::Locked) << "Файл базы данных занят другой программой дольше 5 секунд";
        QTest::newRow("locked, schema only")
            << "lock" << schema << int(State::Locked) << "Файл базы данных занят другой программой дольше 5 секунд";
        QTest::newRow("not a database") << "text" << pages << int(State::NotDatabase) << "Файл не является базой данных";
        QTest::newRow("not a database, schema only")
            << "text" << schema << int(State::NotDatabase) << "Файл не является базой данных";
        QTest::newRow("missing") << "remove" << schema << int(State::Missing) << "Файл базы данных не найден";
    }

    void states()
    {
        QFETCH(QString, how);
        QFETCH(int, depth);
        QFETCH(int, state);
        QFETCH(QString, message);
        if (how == QLatin1String("damage"))
            StoreFiles::damage(path_);
        if (how == QLatin1String("damage schema"))
            StoreFiles::damageSchema(path_);
        if (how == QLatin1String("text")) {
            QFile file(path_);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray(8192, 'x'));
        }
        if (how == QLatin1String("remove"))
            QFile::remove(path_);
        const QByteArray before = StoreFiles::checksum(path_);

        DatabaseFileCheck::Result result;
        {
            std::unique_ptr<Locker> locker(how == QLatin1String("lock") ? new Locker(path_) : nullptr);
            result = DatabaseFileCheck::inspect(path_, shortBusyMs, Depth(depth));
        }
        QCOMPARE(int(result.state), state);
        QVERIFY2(message.isEmpty() ? result.message.isEmpty() : result.message.startsWith(message),
                 qPrintable(result.message));
        QCOMPARE(StoreFiles::checksum(path_), before);
    }

    // A check of the pages asked to stop ends at once, whatever the size of the file.
    void stoppedCheckEndsEarly()
    {
        const std::atomic<bool> stop{true};
        const DatabaseFileCheck::Result result
            = DatabaseFileCheck::inspect(path_, shortBusyMs, Depth::Pages, &stop);
        QCOMPARE(int(result.state), int(State::IoError));
    }

    // Opening reads the same reasons: a file another connection holds is not called
    // "no database".
    void connectionSaysWhatHappened_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("busy") << SQLITE_BUSY << "Файл базы данных занят";
        QTest::newRow("read error") << SQLITE_IOERR_READ << "Ошибка ввода-вывода";
        QTest::newRow("short read") << SQLITE_IOERR_SHORT_READ << "Ошибка ввода-вывода";
        QTest::newRow("not a database") << SQLITE_NOTADB << "Файл не является базой данных";
        QTest::newRow("corrupt") << SQLITE_CORRUPT << "Файл базы данных повреждён";
    }

    void connectionSaysWhatHappened()
    {
        QFETCH(int, code);
        QFETCH(QString, message);
        const QString text = DatabaseFileCheck::engineProblem(code, path_).message;
        QVERIFY2(text.startsWith(message), qPrintable(text));
        QVERIFY(text.contains(path_));
    }

    void connectionRefusesTextFile()
    {
        QFile file(path_);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(8192, 'x'));
        file.close();
        Connection connection;
        try {
            connection.open(path_);
            QFAIL("opened");
        } catch (const SqlError &error) {
            QVERIFY2(error.message().startsWith(QStringLiteral("Файл не является базой данных")),
                     qPrintable(error.message()));
        }
    }

    void readOnly_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("reason");
        QTest::newRow("file") << false << "Нет права записи в файл";
        QTest::newRow("folder") << true << "Нет права записи в его папку";
    }

    // Said at opening; the file itself still opens and reads.
    void readOnly()
    {
        QFETCH(bool, folder);
        QFETCH(QString, reason);
        if (folder) {
            chmod(QFile::encodeName(path_).constData(), 0666);
            chmod(QFile::encodeName(dir_.path()).constData(), 0555);
        } else {
            chmod(QFile::encodeName(path_).constData(), 0444);
        }
        const QByteArray before = StoreFiles::checksum(path_);
        DatabaseFileCheck::Result result;
        {
            AsOrdinaryUser user;
            if (!user.canFeelPermissions())
                QSKIP("run as root without a way to an ordinary user: permissions do not stop writes");
            result = DatabaseFileCheck::inspect(path_, shortBusyMs);
        }
        QCOMPARE(int(result.state), int(State::ReadOnly));
        QVERIFY2(result.message.startsWith(QStringLiteral("Файл базы данных открыт только для чтения")),
                 qPrintable(result.message));
        QVERIFY2(result.message.contains(reason), qPrintable(result.message));
        QCOMPARE(StoreFiles::checksum(path_), before);
    }
};

VELMAR_GUILESS_TEST_MAIN(tst_DatabaseFileCheck)
#include "tst_DatabaseFileCheck.moc"
