#include "ElidedLabel.h"
#include "Modals.h"
#include "ProgramValues.h"
#include "ShellFixture.h"
#include "TApplication.h"
#include "VelmarTestMain.h"
#include "TfPath.h"

#include "Connection.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

// The dialog as start-up makes it: created once, shown modally, hidden again.
class tst_TfPath : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ShellFixture> shell_;
    std::unique_ptr<TfPath> fPath_;
    QStringList reported_;

    // Opens the dialog modally and runs steps inside it, one after another;
    // returns the dialog's result.
    int runDialog(std::function<void()> steps)
    {
        Modals::whenShown(fPath_.get(), steps); // the dialog is rejected if steps leave it open
        return fPath_->exec();
    }

    // Picks fileName in the file dialog, or cancels it when fileName is empty.
    void browse(const QString &fileName)
    {
        Modals::onNextDialog([fileName](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(dialog);
            if (fileName.isEmpty()) {
                dialog->reject();
                return;
            }
            // Typed into the file name box, as a user may; selectFile leaves
            // a focused box alone.
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(fileName);
            static_cast<QDialog *>(dialog)->accept();
        });
        fPath_->bChoose->click();
    }

    static void makeForeignDatabase(const QString &fileName, const QString &table)
    {
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(fileName).constData(), &db), SQLITE_OK);
        const QByteArray sql = "CREATE TABLE " + table.toUtf8() + " (id INTEGER)";
        QCOMPARE(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    // The program as installed, for a user whose folders are in user (none made yet but
    // the data folder, as the entry makes it).
    void runAsInstalledFor(const QTemporaryDir &user)
    {
        Folders = ProgramFolders::installed(shell_->folder(), shell_->folder(), user.filePath(QStringLiteral("config")),
                                            user.filePath(QStringLiteral("data")));
        QVERIFY(Folders.makeUserFolders());
    }

    static void writeFile(const QString &fileName, const QByteArray &bytes)
    {
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private slots:
    void init()
    {
        shell_ = std::make_unique<ShellFixture>();
        fPath_ = std::make_unique<TfPath>();
        reported_.clear();
        TApplication::setOnException([this](const QString &message) { reported_.append(message); });
    }

    void cleanup()
    {
        TApplication::setOnException(nullptr);
        fPath_.reset();
        shell_.reset();
    }

    void proposesDatabaseBesideProgramEveryTime()
    {
        const QString proposed = QDir(shell_->folder()).filePath(QStringLiteral("Velmar.db"));
        QString shownFirst;
        QString shownAgain;
        runDialog([&] {
            shownFirst = fPath_->lPath->text();
            fPath_->lPath->setText(QStringLiteral("/другая/база.db"));
        });
        runDialog([&] { shownAgain = fPath_->lPath->text(); });
        QCOMPARE(shownFirst, proposed);
        QCOMPARE(shownAgain, proposed);
    }

    void okHasFocusAndEnterOpensTheProposedDatabase()
    {
        bool okFocused = false;
        const int result = runDialog([&] {
            // The dialog's focus, whether or not the busy test machine activated it yet.
            okFocused = fPath_->focusWidget() == fPath_->bOk;
            QTest::keyClick(fPath_.get(), Qt::Key_Return);
        });
        QVERIFY(okFocused);
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(shell_->connection()->isOpen());
        QCOMPARE(shell_->connection()->path(), shell_->databasePath());
        QVERIFY(reported_.isEmpty());
    }

    void browsedChoiceIsKeptWhenNextBrowseIsCancelled()
    {
        const QString other = QDir(shell_->folder()).filePath(QStringLiteral("Магазин.db"));
        ShellFixture::makeDatabase(other);
        QString afterChoice;
        QString afterCancel;
        const int result = runDialog([&] {
            browse(other);
            afterChoice = fPath_->lPath->text();
            browse(QString());
            afterCancel = fPath_->lPath->text();
            fPath_->bOk->click();
        });
        QCOMPARE(afterChoice, other);
        QCOMPARE(afterCancel, other);
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(shell_->connection()->path(), other);
    }

    void okOnUnusableFileReportsAndStaysOpen_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("contents"); // null: no such file
        QTest::addColumn<QString>("foreignTable"); // a database of another program
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "Нет.db" << QByteArray() << "" << "не найден";
        QTest::newRow("not a database")
            << "Текст.db" << QByteArray("Это не база данных, а текст.\n") << "" << "не является базой";
        QTest::newRow("empty file") << "Пустой.db" << QByteArray("") << "" << "нет таблиц программы";
        QTest::newRow("another program's database")
            << "Чужая.db" << QByteArray() << "Orders" << "нет таблиц программы";
    }

    void okOnUnusableFileReportsAndStaysOpen()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, contents);
        QFETCH(QString, foreignTable);
        QFETCH(QString, reason);
        const QString path = QDir(shell_->folder()).filePath(fileName);
        if (!contents.isNull())
            writeFile(path, contents);
        if (!foreignTable.isEmpty())
            makeForeignDatabase(path, foreignTable);
        const QStringList filesBefore = QDir(shell_->folder()).entryList(QDir::Files);

        bool stayedOpen = false;
        const int result = runDialog([&] {
            fPath_->lPath->setText(path);
            fPath_->bOk->click();
            stayedOpen = fPath_->isVisible();
            fPath_->bCancel->click();
        });
        QVERIFY(stayedOpen);
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(reported_.size(), 1);
        QVERIFY2(reported_.first().contains(reason), qPrintable(reported_.first()));
        QVERIFY(!shell_->connection()->isOpen());
        QCOMPARE(QDir(shell_->folder()).entryList(QDir::Files), filesBefore);
    }

    // The first start of an installed program: the store it proposes in the user's data
    // folder does not exist yet; the dialog says so, and OK makes it empty and opens it.
    void firstStartMakesNewStoreInUsersDataFolder()
    {
        QTemporaryDir user;
        runAsInstalledFor(user);
        const QString store = user.filePath(QStringLiteral("data/Velmar.db"));
        QString proposed;
        bool told = false;
        const int result = runDialog([&] {
            proposed = fPath_->lPath->text();
            told = fPath_->lNewStore->isVisible();
            fPath_->bOk->click();
        });
        QCOMPARE(proposed, store);
        QVERIFY(told);
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(reported_.isEmpty());
        QCOMPARE(fPath_->chosenDatabase(), store);
        QCOMPARE(shell_->connection()->path(), store);
        QVERIFY(shell_->connection()->isOpen());
    }

    // The notice goes with a missing proposed store only; no file is made but by OK on it.
    void newStoreOfferedOnlyForMissingProposedStore_data()
    {
        QTest::addColumn<bool>("storeExists");
        QTest::addColumn<QString>("browsed"); // a file chosen with "Выбрать", or none
        QTest::addColumn<bool>("told");
        QTest::newRow("no store yet") << false << "" << true;
        QTest::newRow("store made before") << true << "" << false;
        QTest::newRow("another missing file browsed") << false << "Другая.db" << false;
    }

    void newStoreOfferedOnlyForMissingProposedStore()
    {
        QFETCH(bool, storeExists);
        QFETCH(QString, browsed);
        QFETCH(bool, told);
        QTemporaryDir user;
        runAsInstalledFor(user);
        if (storeExists)
            ShellFixture::makeDatabase(Folders.defaultDatabase());
        bool shown = false;
        const int result = runDialog([&] {
            if (!browsed.isEmpty())
                browse(user.filePath(browsed));
            shown = fPath_->lNewStore->isVisible();
            fPath_->bCancel->click();
        });
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(shown, told);
        QCOMPARE(QFileInfo::exists(Folders.defaultDatabase()), storeExists);
        QVERIFY(!QFileInfo::exists(user.filePath(QStringLiteral("Другая.db"))));
    }

    void failedOkLeavesEarlierConnectionClosed()
    {
        shell_->connection()->open(shell_->databasePath());
        runDialog([&] {
            fPath_->lPath->setText(QDir(shell_->folder()).filePath(QStringLiteral("Нет.db")));
            fPath_->bOk->click();
        });
        QVERIFY(!shell_->connection()->isOpen());
    }
};

VELMAR_TEST_MAIN(tst_TfPath)
#include "tst_TfPath.moc"
