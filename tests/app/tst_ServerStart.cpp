/*
 * Drives the start dialog's server fields, the whole start-up and the backup commands against two
 * databases on the tests' server, one seeded with five cards and one left without tables. Both
 * databases are made once for the run, while the shell fixture, the path dialog and the ini file
 * are made anew before each test. Dialogs block their caller, so a test queues its answers through
 * Modals before the click or call that opens them. Errors the application reports gather in
 * reported_, which a test expects to be empty or to hold exactly one refusal. PATH, PGPASSFILE and
 * the kept password belong to the process, so cleanup() sets them back after each test.
 */
#include "ApplicationComponents.h"
#include "BackgroundBackup.h"
#include "BackupCommands.h"
#include "ElidedLabel.h"
#include "Modals.h"
#include "PgTestDatabase.h"
#include "ProgramValues.h"
#include "ServerChoice.h"
#include "ServerLogin.h"
#include "SharedModules.h"
#include "ShellFixture.h"
#include "TApplication.h"
#include "TDMSprav.h"
#include "TForm1.h"
#include "TFormAbout.h"
#include "TFormRes.h"
#include "TfPassword.h"
#include "TfPath.h"
#include "VelmarTestMain.h"

#include "Connection.h"
#include "DatabaseFactory.h"
#include "Dataset.h"
#include "SeedStores.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace {

// The tests' server asks this role, and only this one, for its password
// (scripts/pg-test-server.sh).
const QString passwordRole = QStringLiteral("velmar_pw");
// Differs from the role's name, so that a search for it in the ini file, the address or pg_dump's
// arguments finds only the password and not the user.
const QString rolePassword = QStringLiteral("velmar-pw-test");

// What the dialog's host and database fields need to reach a test database.
struct Store
{
    QString host; // the server's socket folder
    QString database;
};

Store storeAt(const QString &address)
{
    const QUrl url(address);
    return {QUrlQuery(url).queryItemValue(QStringLiteral("host")), url.path().mid(1)};
}

// A message's commands each on one line: a long one goes on over lines that end with a
// backslash, as in a shell.
QString joinedCommands(QString text)
{
    // The space, the backslash, the line break and the next line's indent shrink to one space, so
    // a command broken before --file=x can be searched for as one string. A continuation without
    // an indent is left as it is.
    return text.replace(QRegularExpression(QStringLiteral(" \\\\\n +")), QStringLiteral(" "));
}

// The next file dialog gets path typed into its name box and accepted.
void chooseInNextFileDialog(const QString &path)
{
    // path is captured by value, since the handler runs after this function has returned.
    Modals::onNextDialog([path](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        // The object name that Qt's own file dialog gives its name box; a native dialog has no
        // such child.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(path);
        // accept() is protected in QFileDialog but public in QDialog. It is virtual, so the file
        // dialog's own version still runs through the cast.
        static_cast<QDialog *>(dialog)->accept();
    });
}

// A pg_dump that notes its arguments in the file beside it and hands over to the real
// one, or (realDump empty) one of an old version that does nothing.
void writeDump(const QString &folder, const QString &realDump)
{
    QFile script(QDir(folder).filePath(QStringLiteral("pg_dump")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The old version prints its version line whatever it is asked. The other script appends one
    // argument a line, so several calls add up in one file, and exec then leaves the real
    // program's exit code and environment untouched.
    if (realDump.isEmpty())
        script.write("#!/bin/sh\necho 'pg_dump (PostgreSQL) 11.22'\n");
    else
        script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >>\"$(dirname \"$0\")/arguments\"\nexec " + realDump.toUtf8()
                     + " \"$@\"\n");
    script.close();
    // A new file has no execute permission, and a lookup in PATH passes over one without it.
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

// Choosing a database on a server at the start, opening it through the whole start-up,
// and its copies, against the tests' server.
class tst_ServerStart : public QObject
{
    Q_OBJECT

private:
    // Holds the program's tables and the five cards; shared by all tests.
    std::unique_ptr<PgTestDatabase> store_;
    // Never gets the program's tables, for the refusal of such a database.
    std::unique_ptr<PgTestDatabase> empty_;
    // The host and database name of store_, as the tests type them into the dialog.
    Store at_;
    std::unique_ptr<ShellFixture> shell_;
    TfPath *fPath_ = nullptr;
    // The messages of the application's exception handler since init().
    QStringList reported_;
    // PATH as it was before any test put a folder of its own there.
    QByteArray path_;

    QString iniPath() const { return QDir(shell_->folder()).filePath(QStringLiteral("Velmar.ini")); }

    // Reads the disk and not IniFile, so it sees what a later start would find. A missing file
    // gives an empty text, which counts as nothing remembered.
    QString iniText() const
    {
        QFile file(iniPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // The tests keep only the plain pointer and do not delete the window themselves.
    template<class T>
    T *create(const char *name)
    {
        auto *window = new T;
        window->setObjectName(QLatin1String(name));
        ApplicationComponents::add(window);
        return window;
    }

    // The port and the root certificate are emptied, so a test that needs a port must set it after
    // this call. The server button is checked outright, so that no test but the one about typing
    // depends on typing to choose it.
    void fillServerFields(const QString &host, const QString &database, const QString &user)
    {
        fPath_->eHost->setText(host);
        fPath_->ePort->clear();
        fPath_->eDatabase->setText(database);
        fPath_->eUser->setText(user);
        fPath_->eRootCert->clear();
        fPath_->rbServer->setChecked(true);
    }

    // The next password dialog gets password typed in (OK), or is cancelled (null).
    static void answerPassword(const QString &password, bool *asked = nullptr)
    {
        // Only queues the answer, so it must come before the click on OK, which returns once the
        // password dialog has closed. asked must outlive that dialog.
        Modals::onNextDialog([password, asked](QWidget *modal) {
            auto *dialog = qobject_cast<TfPassword *>(modal);
            QVERIFY(dialog);
            if (asked)
                *asked = true;
            QCOMPARE(dialog->ePassword->echoMode(), QLineEdit::Password);
            // Null and not merely empty: QString() cancels, while "" would be typed in and
            // accepted.
            if (password.isNull()) {
                dialog->bCancel->click();
                return;
            }
            dialog->ePassword->setText(password);
            dialog->bOk->click();
        });
    }

    // Opens fPath modally and runs steps inside it; returns the dialog's result.
    int runDialog(std::function<void()> steps)
    {
        // Queued before exec(), which does not return until the dialog closes. For the same reason
        // the steps may capture the caller's variables by reference.
        Modals::whenShown(fPath_, steps);
        return fPath_->exec();
    }

    // OK on the server fields, the password dialog cancelled; whether fPath stayed open.
    bool cancelledPasswordStaysOpen(const QString &host, const QString &database, const QString &user)
    {
        // Noted inside the steps and checked after exec(), because a failed QVERIFY in a lambda
        // leaves only the lambda and not the test.
        bool stayedOpen = false;
        runDialog([&] {
            fillServerFields(host, database, user);
            answerPassword(QString());
            fPath_->bOk->click();
            stayedOpen = fPath_->isVisible();
            // Without this the dialog that stayed open would keep exec() from returning.
            fPath_->bCancel->click();
        });
        return stayedOpen;
    }

private slots:
    void initTestCase()
    {
        // Only what a test sets up: not the password file or a password of the machine.
        qputenv("PGPASSFILE", "/nonexistent/velmar-test-pgpass");
        // libpq takes PGPASSWORD ahead of any password file, and PGSERVICE would bring in
        // connection settings from a service file.
        qunsetenv("PGPASSWORD");
        qunsetenv("PGSERVICE");
        path_ = qgetenv("PATH");
        store_ = std::make_unique<PgTestDatabase>();
        // An empty address means that the database could not be made; error() then says why.
        QVERIFY2(!store_->address().isEmpty(), qPrintable(store_->error()));
        DatabaseFactory::createOnServer(store_->address());
        Connection seed;
        seed.open(store_->address());
        // The start-up test counts these five cards in the grid.
        seed.execute(SeedStores::fiveCards());
        empty_ = std::make_unique<PgTestDatabase>();
        QVERIFY2(!empty_->address().isEmpty(), qPrintable(empty_->error()));
        at_ = storeAt(store_->address());
    }

    void cleanupTestCase()
    {
        empty_.reset();
        store_.reset();
    }

    void init()
    {
        // Comes first, since iniPath() needs the fixture's folder.
        shell_ = std::make_unique<ShellFixture>();
        fPath_ = create<TfPath>("fPath");
        IniFile = std::make_unique<TIniFile>(iniPath());
        reported_.clear();
        // Collects the messages so that a test can count and read them. The handler captures this
        // test object, and cleanup() takes it off again.
        TApplication::setOnException([this](const QString &message) { reported_.append(message); });
    }

    void cleanup()
    {
        TApplication::setOnException(nullptr);
        qputenv("PATH", path_);
        // A path that does not exist, and not an unset variable, for which libpq would read the
        // user's own ~/.pgpass.
        qputenv("PGPASSFILE", "/nonexistent/velmar-test-pgpass");
        // The kept password outlives the dialog and the fixture; left in place, it would reach the
        // next test.
        ServerLogin::forget();
        shell_.reset();
    }

    // The password is asked, used, and never written; the server and its fields are
    // proposed at the next start.
    void serverChoiceRememberedWithoutPassword()
    {
        bool asked = false;
        const int result = runDialog([&] {
            fillServerFields(at_.host, at_.database, passwordRole);
            answerPassword(rolePassword, &asked);
            fPath_->bOk->click();
        });
        // Checked before the result, so that a failure prints the reported message and not just a
        // wrong dialog code.
        QVERIFY2(reported_.isEmpty(), qPrintable(reported_.join('\n')));
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(asked);
        QVERIFY(shell_->connection()->isOpen());
        QVERIFY(!shell_->connection()->path().contains(rolePassword));
        QCOMPARE(fPath_->chosenDatabase(), fPath_->serverChoice().address());

        const QString ini = iniText();
        for (const QString &line : {QStringLiteral("Chosen=1"), QStringLiteral("Host=") + at_.host,
                                    QStringLiteral("Database=") + at_.database, QStringLiteral("User=") + passwordRole})
            QVERIFY2(ini.contains(line), qPrintable(ini));
        QVERIFY2(!ini.contains(rolePassword), qPrintable(ini));
        // Not even a key for a password may appear, whatever its case.
        QVERIFY(!ini.contains(QStringLiteral("password"), Qt::CaseInsensitive));

        bool serverProposed = false;
        QString hostProposed;
        runDialog([&] {
            serverProposed = fPath_->rbServer->isChecked();
            hostProposed = fPath_->eHost->text();
        });
        QVERIFY(serverProposed);
        QCOMPARE(hostProposed, at_.host);
    }

    // A file chosen after a server is proposed again as the file; the server's fields stay.
    void fileChosenAfterServerProposesFile()
    {
        // Written straight into the ini file as an earlier start on the server would have left it,
        // with the port and the user unset.
        ServerChoice kept;
        kept.host = at_.host;
        kept.database = at_.database;
        kept.write(*IniFile);
        ServerChoice::writeChosen(*IniFile, true);
        runDialog([&] {
            fPath_->rbFile->setChecked(true);
            fPath_->bOk->click();
        });
        QCOMPARE(shell_->connection()->path(), shell_->databasePath());
        // The second showing must offer the file although the server's fields are still filled in.
        bool fileProposed = false;
        QString databaseProposed;
        runDialog([&] {
            fileProposed = fPath_->rbFile->isChecked();
            databaseProposed = fPath_->eDatabase->text();
        });
        QVERIFY(fileProposed);
        QCOMPARE(databaseProposed, at_.database);
    }

    void typingIntoServerFieldChoosesServer()
    {
        bool serverChosen = false;
        runDialog([&] {
            QVERIFY(fPath_->rbFile->isChecked());
            // Sends key events as a user would; setText() emits no textEdited signal.
            QTest::keyClicks(fPath_->eHost, QStringLiteral("shop"));
            serverChosen = fPath_->rbServer->isChecked();
        });
        QVERIFY(serverChosen);
    }

    // Each refusal in its own words; the dialog stays open for another choice.
    void refusedServerReportedAndDialogStaysOpen_data()
    {
        QTest::addColumn<QString>("host");      // "-": the tests' server
        QTest::addColumn<QString>("database");  // "-": the store; "empty": a database without tables
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");  // typed when asked
        QTest::addColumn<QString>("message");
        // The only row that types a password. Its text is one that the refusal must not repeat,
        // which the test checks at its end.
        QTest::newRow("wrong password") << "-" << "-" << passwordRole << "не тот" << "Неверный пароль";
        // The port is left empty here, and the message still names 5432, PostgreSQL's default.
        QTest::newRow("no server at the socket")
            << "/nonexistent/velmar-socket" << "-" << "velmar" << "" << "Сервер базы данных /nonexistent/velmar-socket:5432 недоступен";
        QTest::newRow("nothing listening on the port")
            << "127.0.0.1:1" << "-" << "velmar" << "" << "недоступен";
        QTest::newRow("no such database") << "-" << "velmar_no_such_store" << "velmar" << "" << "нет базы данных «velmar_no_such_store»";
        QTest::newRow("database without the program's tables")
            << "-" << "empty" << "velmar" << "" << "В базе данных на сервере нет таблиц программы";
        QTest::newRow("no database named") << "-" << "" << "velmar" << "" << "Укажите имя базы данных";
    }

    void refusedServerReportedAndDialogStaysOpen()
    {
        QFETCH(QString, host);
        QFETCH(QString, database);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, message);
        if (host == QLatin1String("-"))
            host = at_.host;
        if (database == QLatin1String("-"))
            database = at_.database;
        else if (database == QLatin1String("empty"))
            database = storeAt(empty_->address()).database;
        // Stays empty for rows without a colon, among them the socket folders.
        QString port;
        if (host.contains(QLatin1Char(':')))
            std::tie(host, port) = std::make_pair(host.section(':', 0, 0), host.section(':', 1));
        bool stayedOpen = false;
        const int result = runDialog([&] {
            fillServerFields(host, database, user);
            fPath_->ePort->setText(port);
            // In the rows without a password no password dialog is expected, so no answer is
            // queued.
            if (!password.isEmpty())
                answerPassword(password);
            fPath_->bOk->click();
            stayedOpen = fPath_->isVisible();
            fPath_->bCancel->click();
        });
        QVERIFY(stayedOpen);
        // The code of the Cancel click; a dialog that had closed on OK would have given Accepted.
        QCOMPARE(result, int(QDialog::Rejected));
        // Exactly one, so a refusal reported twice fails as well.
        QCOMPARE(reported_.size(), 1);
        QVERIFY2(reported_.first().contains(message), qPrintable(reported_.first()));
        QVERIFY(!reported_.first().contains(QStringLiteral("не тот")));
        QVERIFY(!shell_->connection()->isOpen());
        // A refused server must not be proposed at the next start.
        QVERIFY(!iniText().contains(QStringLiteral("Chosen=1")));
    }

    void cancelledPasswordLeavesDialogOpenSilently()
    {
        // Cancelling is no error: it leaves neither a message nor a connection.
        QVERIFY(cancelledPasswordStaysOpen(at_.host, at_.database, passwordRole));
        QVERIFY(reported_.isEmpty());
        QVERIFY(!shell_->connection()->isOpen());
    }

    // libpq's password file answers for the clerk: nothing is asked.
    void passwordFileAnswersWithoutAsking()
    {
        QTemporaryDir folder;
        const QString passFile = folder.filePath(QStringLiteral("pgpass"));
        QFile file(passFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The fields are host, port, database, user and password. The stars match any server and
        // database, so only the role decides.
        file.write(QStringLiteral("*:*:*:%1:%2\n").arg(passwordRole, rolePassword).toUtf8());
        // Writes the buffered line out before libpq reads the file.
        file.close();
        // libpq ignores a password file that the group or others can read.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        qputenv("PGPASSFILE", QFile::encodeName(passFile));
        const int result = runDialog([&] {
            fillServerFields(at_.host, at_.database, passwordRole);
            // No answer is queued for a password dialog, since none may open.
            fPath_->bOk->click();
        });
        QVERIFY2(reported_.isEmpty(), qPrintable(reported_.join('\n')));
        QCOMPARE(result, int(QDialog::Accepted));
        // Nothing was typed, so there is nothing to keep.
        QVERIFY(ServerLogin::password().isEmpty());
    }

    // The whole start on a server: the main window shows the store and names the server
    // without the password; the file's copy of the day and check of its pages do not run.
    void serverStoreOpensThroughStartToMainWindow()
    {
        auto *form1 = create<TForm1>("Form1");
        auto *resources = create<TFormRes>("FormRes");
        create<TFormAbout>("FormAbout");
        // Must be queued before the main window is shown, because the start opens fPath from
        // there. The password's answer is queued inside, as that dialog opens only on the OK
        // click.
        Modals::onNextDialog([this](QWidget *) {
            fillServerFields(at_.host, at_.database, passwordRole);
            answerPassword(rolePassword);
            fPath_->bOk->click();
        });
        form1->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(form1));
        const QList<Dataset *> queries = shell_->dataModule()->findChildren<Dataset *>(Qt::FindDirectChildrenOnly);
        // The window can be exposed before its queries are open, so this waits for every dataset
        // directly under the data module.
        QVERIFY(QTest::qWaitFor([&queries] {
            return std::all_of(queries.begin(), queries.end(), [](const Dataset *query) { return query->isActive(); });
        }));
        QVERIFY2(reported_.isEmpty(), qPrintable(reported_.join('\n')));

        QCOMPARE(DBPath, fPath_->serverChoice().address());
        QCOMPARE(shell_->dataModule()->findDataset(QStringLiteral("qCardGrid"))->recordCount(), 5);
        QCOMPARE(form1->windowTitle(),
                 QStringLiteral("%1@%2/%3 — Велмар").arg(passwordRole, at_.host, at_.database));
        QVERIFY(resources->Label2->text().startsWith(QStringLiteral("Местоположение БД: postgresql://")));
        QVERIFY(!resources->Label2->text().contains(rolePassword));
        // Without the wait, a copy still under way would leave lastCopy() empty and the next
        // checks would pass too early.
        BackgroundBackup::wait();
        QVERIFY(BackgroundBackup::lastCopy().isEmpty());
        QVERIFY(BackgroundBackup::lastError().isEmpty());
        QVERIFY(!QDir(shell_->folder()).exists(QStringLiteral("Архив")));
    }

    // pg_dump gets the address and the password through its environment, never on its
    // command line; the archive it makes lists the store's tables.
    void backupOnServerMakesArchive()
    {
        QTemporaryDir tools;
        // The real pg_dump is looked up before PATH changes. Afterwards the name finds the script,
        // which would then hand over to itself without end.
        writeDump(tools.path(), QStandardPaths::findExecutable(QStringLiteral("pg_dump")));
        // In front of the old PATH, so the script is found first while pg_restore below can still
        // be found.
        qputenv("PATH", QFile::encodeName(tools.path()) + ':' + path_);
        ServerChoice choice;
        choice.host = at_.host;
        choice.database = at_.database;
        choice.user = passwordRole;
        shell_->connection()->open(choice.address(), rolePassword);
        // This test passes over the start dialog, so the password is kept by hand.
        ServerLogin::keep(rolePassword);

        QTemporaryDir folder;
        // Both answers are queued before createCopy(), which asks for the folder and then shows
        // its message box.
        chooseInNextFileDialog(folder.path());
        Modals::answerBox(QMessageBox::Ok);
        BackupCommands(nullptr).createCopy();

        QVERIFY2(reported_.isEmpty(), qPrintable(reported_.join('\n')));
        const QStringList archives = QDir(folder.path()).entryList({QStringLiteral("*.dump")}, QDir::Files);
        QCOMPARE(archives.size(), 1);
        const QString archive = QDir(folder.path()).filePath(archives.first());
        QVERIFY(archives.first().startsWith(at_.database + QLatin1Char('_')));
        QVERIFY2(Modals::lastBox().text.contains(archive), qPrintable(Modals::lastBox().text));
        // The archive holds the whole store, so neither the group nor others may read it.
        QCOMPARE(QFileInfo(archive).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());

        // Listing an archive needs no server; it shows that the file is whole enough for
        // pg_restore to read its contents. The table is tovar in small letters because PostgreSQL
        // folds unquoted names.
        QProcess list;
        list.start(QStringLiteral("pg_restore"), {QStringLiteral("--list"), archive});
        QVERIFY(list.waitForFinished(30000));
        QCOMPARE(list.exitCode(), 0);
        QVERIFY(QString::fromUtf8(list.readAllStandardOutput()).contains(QStringLiteral("TABLE DATA public tovar")));

        QFile arguments(tools.filePath(QStringLiteral("arguments")));
        QVERIFY(arguments.open(QIODevice::ReadOnly));
        const QString used = QString::fromUtf8(arguments.readAll());
        // Also shows that the copy went through the script, without which the check for the
        // password would prove nothing.
        QVERIFY2(used.contains(QStringLiteral("--format=custom")), qPrintable(used));
        QVERIFY2(!used.contains(rolePassword), qPrintable(used));
    }

    // Where this computer cannot make the archive, the clerk learns what the server's
    // administrator runs instead, and nothing is written.
    void backupWithoutUsableDumpSaysWhatToRun_data()
    {
        QTest::addColumn<bool>("oldDump");
        QTest::addColumn<QString>("why");
        QTest::newRow("no pg_dump") << false << "нет программы pg_dump";
        QTest::newRow("pg_dump older than the server") << true << "(версия 11) старше сервера";
    }

    void backupWithoutUsableDumpSaysWhatToRun()
    {
        QFETCH(bool, oldDump);
        QFETCH(QString, why);
        QTemporaryDir tools;
        if (oldDump)
            writeDump(tools.path(), QString());
        // The folder stands alone in PATH, so the machine's own pg_dump is not found there: the
        // first row finds none and the second finds the script of version 11. That script still
        // runs, as it names /bin/sh by its full path.
        qputenv("PATH", QFile::encodeName(tools.path()));
        shell_->connection()->open(store_->address());
        // Puts the program's folders into the fixture's, where the last check looks for an archive
        // folder.
        Folders = ProgramFolders::portable(shell_->folder());

        Modals::answerBox(QMessageBox::Ok);
        BackupCommands(nullptr).createCopy();

        QVERIFY2(reported_.isEmpty(), qPrintable(reported_.join('\n')));
        const QString text = joinedCommands(Modals::lastBox().text);
        QVERIFY2(text.contains(why), qPrintable(text));
        // Checks the file name only up to the underscore after the database's name, as the rest is
        // not fixed here.
        QVERIFY2(text.contains(QStringLiteral("pg_dump --format=custom --file=%1_").arg(at_.database)), qPrintable(text));
        QVERIFY(!QDir(shell_->folder()).exists(QStringLiteral("Архив")));
    }

    void restoreOnServerSaysWhatToRun()
    {
        shell_->connection()->open(store_->address());
        Modals::answerBox(QMessageBox::Ok);
        BackupCommands(nullptr).restoreCopy();
        QVERIFY2(reported_.isEmpty(), qPrintable(reported_.join('\n')));
        const QString text = joinedCommands(Modals::lastBox().text);
        QVERIFY2(text.contains(QStringLiteral("pg_restore")), qPrintable(text));
        // The commands restore into a new database beside the old one: a store named shop would
        // come back as shop_restored.
        QVERIFY2(text.contains(at_.database + QStringLiteral("_restored")), qPrintable(text));
        // The tests' store belongs to the role the tests connect as.
        QVERIFY2(text.contains(QStringLiteral("createdb -O velmar ")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("velmar-dbtool --grant-to velmar ")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("ALTER DATABASE")), qPrintable(text));
        // The command only shows a text, so the program goes on working on the open store.
        QVERIFY(shell_->connection()->isOpen());
    }
};

// The tests show real windows, so they need a main with a GUI application. The .moc is included
// below because the Q_OBJECT class is declared in a .cpp and not in a header.
VELMAR_TEST_MAIN(tst_ServerStart)
#include "tst_ServerStart.moc"
