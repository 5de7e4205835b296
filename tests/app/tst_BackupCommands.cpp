// The "Сервис" menu's copies as a clerk uses them: a copy into a chosen folder, a restore
// from a chosen copy (asked first, the replaced file kept, the lists read anew), a copy
// that may not be restored, and a damaged database offered its newest good copy when it
// is opened (a damaged schema) or when the check after opening finds it (damaged pages).
#include "BackgroundBackup.h"
#include "BackgroundFileCheck.h"
#include "MainWindowFixture.h"
#include "Modals.h"
#include "OpeningCheck.h"
#include "VelmarTestMain.h"

#include "Connection.h"
#include "DailyBackup.h"
#include "DatabaseBackup.h"
#include "Dataset.h"
#include "ProgramClock.h"
#include "SharedModules.h"
#include "TApplication.h"
#include "TForm1.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

namespace {

const QDateTime moment(QDate(2026, 12, 18), QTime(10, 0, 0));

int cardCount(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM Card", -1, &statement, nullptr);
    const int count = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return count;
}

QByteArray checksum(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// The next file dialog gets path typed into its name box and accepted.
void chooseInNextFileDialog(const QString &path)
{
    Modals::onNextDialog([path](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(path);
        static_cast<QDialog *>(dialog)->accept();
    });
}

void damage(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Page 2 is the root of the first table in a file made from the schema; a page
    // type that does not exist is what quick_check finds.
    file.seek(4096);
    file.write(QByteArray(64, '\x5a'));
}

// The header of the schema's own table, right after the file header on page 1: what the
// opening's reading of the schema meets.
void damageSchema(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    file.seek(100);
    file.write(QByteArray(12, '\x5a'));
}

} // namespace

class tst_BackupCommands : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindowFixture> f_;
    QStringList reported_;
    QString database_;

    QString archive() const { return DatabaseBackup::archiveFolder(database_); }

    // The database damaged in its pages after yesterday's copy and a card deleted, and
    // opened again as the opening lets it; the damaged file's checksum.
    QByteArray openDamaged()
    {
        Connection *connection = SharedModules::connection();
        connection->close();
        DailyBackup::run(database_, archive(), moment.addDays(-1));
        f_->exec(QStringLiteral("DELETE FROM Card WHERE ID = 4"));
        damage(database_);
        connection->open(database_);
        return checksum(database_);
    }

private slots:
    void init()
    {
        ProgramClock::setFixed(moment);
        f_ = std::make_unique<MainWindowFixture>();
        BackgroundBackup::wait(); // the day's copy of the start, before the files are touched
        BackgroundFileCheck::stop(); // and the start's check of the file
        database_ = SharedModules::connection()->path();
        reported_.clear();
        TApplication::setOnException([this](const QString &message) { reported_.append(message); });
    }

    void cleanup()
    {
        TApplication::setOnException(nullptr);
        f_.reset();
        ProgramClock::reset();
    }

    void copyIntoChosenFolder()
    {
        QTemporaryDir folder;
        chooseInNextFileDialog(folder.path());
        Modals::answerBox(QMessageBox::Ok);
        f_->form1()->command(QStringLiteral("nBackup"))->trigger();

        const QString copy = QDir(folder.path()).filePath(QStringLiteral("Velmar_2026-12-18_10-00-00.db"));
        QVERIFY2(reported_.isEmpty(), qPrintable(reported_.join(QLatin1Char('\n'))));
        QVERIFY(QFileInfo::exists(copy));
        QVERIFY(Modals::lastBox().text.contains(copy));
    }

    void restoreChosenCopy()
    {
        const QString copy = QDir(archive()).filePath(QStringLiteral("Velmar_2026-12-17_09-00-00.db"));
        DatabaseBackup::copyFile(database_, copy);
        f_->exec(QStringLiteral("DELETE FROM Card WHERE ID = 4"));
        const QByteArray copySum = checksum(copy);

        chooseInNextFileDialog(copy);
        Modals::answerBox(QMessageBox::Yes);
        Modals::answerBox(QMessageBox::Ok);
        f_->form1()->command(QStringLiteral("nRestore"))->trigger();

        QVERIFY2(reported_.isEmpty(), qPrintable(reported_.join(QLatin1Char('\n'))));
        QCOMPARE(Modals::texts().size(), 2);
        QVERIFY(Modals::texts().first().startsWith(QStringLiteral("Заменить базу данных")));
        Dataset *cards = f_->cards();
        QVERIFY(cards->isActive());
        QVERIFY(!cards->lookup(QStringLiteral("ID"), 4, QStringLiteral("ID")).isNull());
        QCOMPARE(checksum(copy), copySum);
        const QString kept =
            QDir(archive()).filePath(QStringLiteral("Velmar_2026-12-18_10-00-00_до_восстановления.db"));
        QVERIFY2(Modals::lastBox().text.endsWith(kept), qPrintable(Modals::lastBox().text));
        QVERIFY(QFileInfo::exists(kept));
    }

    void restoreDeclinedChangesNothing()
    {
        const QString copy = QDir(archive()).filePath(QStringLiteral("Velmar_2026-12-17_09-00-00.db"));
        DatabaseBackup::copyFile(database_, copy);
        f_->exec(QStringLiteral("DELETE FROM Card WHERE ID = 4"));
        chooseInNextFileDialog(copy);
        Modals::answerBox(QMessageBox::No);
        const QByteArray before = checksum(database_);
        f_->form1()->command(QStringLiteral("nRestore"))->trigger();
        QCOMPARE(cardCount(database_), 4);
        QCOMPARE(checksum(database_), before);
        QVERIFY(reported_.isEmpty());
    }

    void damagedCopyRefusedBeforeAsking()
    {
        const QString copy = QDir(archive()).filePath(QStringLiteral("Velmar_2026-12-17_09-00-00.db"));
        DatabaseBackup::copyFile(database_, copy);
        damage(copy);
        const QByteArray before = checksum(database_);
        chooseInNextFileDialog(copy);
        f_->form1()->command(QStringLiteral("nRestore"))->trigger();
        QCOMPARE(reported_.size(), 1);
        QVERIFY2(reported_.first().contains(QStringLiteral("Файл базы данных повреждён")), qPrintable(reported_.first()));
        QVERIFY(Modals::texts().isEmpty());
        QCOMPARE(checksum(database_), before);
        QVERIFY(f_->cards()->isActive());
    }

    // Damage in the pages is found by the check after opening, with the program at work:
    // the newest good copy (the start's of today; yesterday's is older) is offered and,
    // on Yes, put in place of the open database, and every query opened again.
    void damagedPagesOfferedNewestGoodCopy()
    {
        const QByteArray damaged = openDamaged();
        Modals::answerBox(QMessageBox::Yes);
        Modals::answerBox(QMessageBox::Ok);
        BackgroundFileCheck::start(database_, nullptr);
        QTRY_VERIFY(Modals::texts().size() >= 2);
        QVERIFY(Modals::texts().at(0).startsWith(QStringLiteral("Файл базы данных повреждён")));
        QVERIFY2(Modals::texts().at(0).contains(QStringLiteral("от 18.12.2026 10:00")), qPrintable(Modals::texts().at(0)));
        QVERIFY(Modals::texts().at(1).startsWith(QStringLiteral("База данных восстановлена из копии")));
        QVERIFY(reported_.isEmpty());
        Connection *connection = SharedModules::connection();
        QVERIFY(connection->isOpen());
        QCOMPARE(DatabaseBackup::check(connection->handle()), QStringLiteral("ok"));
        QCOMPARE(cardCount(database_), 5);
        QVERIFY(f_->cards()->isActive());
        const QStringList kept = QDir(archive()).entryList({QStringLiteral("*_повреждённая.db")});
        QCOMPARE(kept.size(), 1);
        QCOMPARE(checksum(QDir(archive()).filePath(kept.first())), damaged);
    }

    // No leaves the damaged file open: the clerk goes on and restores later.
    void damagedPagesDeclinedKeepsWorking()
    {
        const QByteArray damaged = openDamaged();
        Modals::answerBox(QMessageBox::No);
        BackgroundFileCheck::start(database_, nullptr);
        QTRY_VERIFY(!Modals::texts().isEmpty());
        QVERIFY(Modals::texts().at(0).startsWith(QStringLiteral("Файл базы данных повреждён")));
        QCOMPARE(checksum(database_), damaged);
        QVERIFY(SharedModules::connection()->isOpen());
    }

    // Damage the opening's quick reading meets (the schema) is offered the copy before
    // the file is opened; declined, the file stays closed and as it was.
    void damagedSchemaDeclinedStaysClosed()
    {
        SharedModules::connection()->close();
        DailyBackup::run(database_, archive(), moment.addDays(-1));
        damageSchema(database_);
        const QByteArray before = checksum(database_);
        Modals::answerBox(QMessageBox::No);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, OpeningCheck::run(database_, nullptr));
        QVERIFY(Modals::lastBox().text.startsWith(QStringLiteral("Файл базы данных повреждён")));
        QCOMPARE(checksum(database_), before);
    }

    void damagedSchemaRestoredBeforeOpening()
    {
        SharedModules::connection()->close();
        DailyBackup::run(database_, archive(), moment.addDays(-1));
        damageSchema(database_);
        Modals::answerBox(QMessageBox::Yes);
        QVERIFY(OpeningCheck::run(database_, nullptr));
        SharedModules::connection()->open(database_);
        QCOMPARE(DatabaseBackup::check(SharedModules::connection()->handle()), QStringLiteral("ok"));
        QCOMPARE(cardCount(database_), 5);
    }

};

VELMAR_TEST_MAIN(tst_BackupCommands)
#include "tst_BackupCommands.moc"
