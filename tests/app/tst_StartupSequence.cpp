/*
 * Runs the whole startup sequence in the fixture's folder and checks what it leaves behind: the
 * start counter in the settings file, the labels of the FormRes window, the open queries and the
 * day's database copy. Each test gets a new fixture, new windows and a new IniFile from init, may
 * then change the files or globals, and queues an answer to the database dialog before calling
 * run. Errors that reach the application's exception handler are collected in reported_, so a test
 * can tell a clean start from one that stopped at a step.
 */
#include "ApplicationComponents.h"
#include "BackgroundBackup.h"
#include "BackgroundFileCheck.h"
#include "Modals.h"
#include "ProgramClock.h"
#include "ProgramValues.h"
#include "ShellFixture.h"
#include "StartupSequence.h"
#include "TApplication.h"
#include "TDMSprav.h"
#include "TFormRes.h"
#include "TFormZ.h"
#include "VelmarTestMain.h"
#include "TfPath.h"

#include "Connection.h"
#include "DatabaseBackup.h"
#include "SqliteHandle.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

class tst_StartupSequence : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ShellFixture> shell_;
    TfPath *fPath_ = nullptr;
    TFormRes *formRes_ = nullptr;
    QStringList reported_;

    template<class T>
    T *create(const char *name)
    {
        auto *window = new T;
        window->setObjectName(QLatin1String(name));
        ApplicationComponents::add(window);
        return window;
    }

    QString iniPath() const { return QDir(shell_->folder()).filePath(QStringLiteral("Velmar.ini")); }

    // A missing file and an empty one both give an empty string, so a test for the file's absence
    // has to ask QFile::exists instead. Trimming keeps a final line break out of the comparisons.
    QString iniText() const
    {
        QFile file(iniPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
    }

    // Runs the sequence with the database dialog answered by pressing button.
    bool runAnswering(QPushButton *button)
    {
        // Queued first, because run() does not return until the dialog has been answered. The
        // result is true after bOk and false after bCancel.
        Modals::onNextDialog([button](QWidget *) { button->click(); });
        return StartupSequence().run();
    }

private slots:
    void init()
    {
        // The fixture comes first: iniPath() below takes its folder from shell_.
        shell_ = std::make_unique<ShellFixture>();
        formRes_ = create<TFormRes>("FormRes");
        fPath_ = create<TfPath>("fPath");
        IniFile = std::make_unique<TIniFile>(iniPath());
        reported_.clear();
        TApplication::setOnException([this](const QString &message) { reported_.append(message); });
    }

    void cleanup()
    {
        TApplication::setOnException(nullptr);
        TApplication::setHintHidePause(-1);
        // Background work is stopped or waited for before shell_ is reset, so that none of it is
        // still using the fixture's folder or database.
        BackgroundFileCheck::stop();
        BackgroundBackup::wait();
        ProgramClock::reset();
        shell_.reset();
    }

    void firstStartInFreshFolderCountsOne()
    {
        // Made before the run so that the sequence finds it among the registered windows; the
        // label ending in " *" is expected to turn red.
        auto *dialog = create<QDialog>("fGorod");
        auto *required = new QLabel(QStringLiteral("Наименование *"), dialog);
        QVERIFY(runAnswering(fPath_->bOk));
        QVERIFY(reported_.isEmpty());
        QCOMPARE(iniText(), QStringLiteral("[Start]\nCount=1"));
        QCOMPARE(DBPath, shell_->databasePath());
        QVERIFY(shell_->connection()->isOpen());
        QCOMPARE(formRes_->Label1->text(), QStringLiteral("Местоположение приложения: ") + shell_->folder());
        QCOMPARE(formRes_->Label2->text(), QStringLiteral("Местоположение БД: ") + shell_->databasePath());
        QCOMPARE(formRes_->Label6->text(), QStringLiteral("Количество запусков программы: 1"));
        QCOMPARE(CardSortField, QStringLiteral("id"));
        QCOMPARE(TApplication::hintHidePause(), 60000);
        for (Dataset *query : shell_->dataModule()->findChildren<Dataset *>())
            QVERIFY2(query->isActive(), qPrintable(query->objectName()));
        QCOMPARE(required->palette().color(QPalette::WindowText), QColor(255, 0, 0)); // input aids applied
    }

    void everyStartAddsOne()
    {
        // The file is written after init has already made IniFile, so this passes only if the
        // count is read during the run and not when the object is constructed. 41 then becomes 42
        // both on the label and in the file.
        QFile file(iniPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Start]\nCount=41\n");
        file.close();
        QVERIFY(runAnswering(fPath_->bOk));
        QCOMPARE(formRes_->Label6->text(), QStringLiteral("Количество запусков программы: 42"));
        QCOMPARE(iniText(), QStringLiteral("[Start]\nCount=42"));
    }

    // The start after the day's copy was killed half-written: what the kill left goes,
    // and the day gets a whole copy, private like the store.
    void startAfterAKilledCopyTakesTheDaysCopy()
    {
        // The fixed clock decides the name of the new copy: 10:00:00 gives the ending
        // _10-00-00.db, distinct from the 09-00-00 leftovers.
        ProgramClock::setFixed(QDateTime(QDate(2026, 12, 18), QTime(10, 0, 0)));
        const QString archive = QDir(shell_->folder()).filePath(QStringLiteral("Архив"));
        QVERIFY(QDir().mkpath(archive));
        const QString killed = QDir(archive).filePath(QStringLiteral("Velmar_2026-12-18_09-00-00.db.part"));
        // An SQLite copy cut short can leave its rollback journal beside it, so both names are
        // planted. The 'x' bytes are no valid database.
        for (const QString &leftover : {killed, killed + QStringLiteral("-journal")}) {
            QFile file(leftover);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(8192, 'x'));
        }
        QVERIFY(runAnswering(fPath_->bOk));
        // The copy is made in the background after run() has returned; looking into the folder
        // without waiting would be a race.
        BackgroundBackup::wait();
        QVERIFY2(BackgroundBackup::lastError().isEmpty(), qPrintable(BackgroundBackup::lastError()));
        // Comparing the full listing proves three things at once: the new copy is there, both
        // leftovers are gone, and no temporary file of the new copy remains.
        QCOMPARE(QDir(archive).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("Velmar_2026-12-18_10-00-00.db")});
        const QString copy = QDir(archive).filePath(QStringLiteral("Velmar_2026-12-18_10-00-00.db"));
        QCOMPARE(BackgroundBackup::lastCopy(), copy);
        SqliteHandle db(copy, false);
        QCOMPARE(DatabaseBackup::check(db.get()), QStringLiteral("ok"));
        // One common bit is enough to fail: mode 0600 passes, 0640 does not.
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                               | QFileDevice::ReadOther | QFileDevice::WriteOther;
        QVERIFY(!(QFileInfo(copy).permissions() & others));
    }

    void cancelEndsWithoutTouchingCounter()
    {
        QFile file(iniPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Start]\nCount=5\n");
        file.close();
        // Besides the unchanged count, the empty DBPath and the closed connection show that
        // nothing after the dialog was carried out.
        QVERIFY(!runAnswering(fPath_->bCancel));
        QCOMPARE(iniText(), QStringLiteral("[Start]\nCount=5"));
        QVERIFY(DBPath.isEmpty());
        QVERIFY(formRes_->Label6->text().isEmpty());
        QVERIFY(!shell_->connection()->isOpen());
    }

    void cancelInFreshFolderWritesNoSettings()
    {
        QVERIFY(!runAnswering(fPath_->bCancel));
        QVERIFY(!QFile::exists(iniPath()));
    }

    // A settings file that cannot be written (a read-only program folder) is told once;
    // the start goes on with the count kept for the session, the lists open.
    void unwritableSettingsAreToldOnceAndTheStartGoesOn()
    {
        // The folder in this path does not exist, so writing fails even for a user whom read-only
        // permissions would not stop.
        const QString unwritable = QDir(shell_->folder()).filePath(QStringLiteral("нет-папки/Velmar.ini"));
        IniFile = std::make_unique<TIniFile>(unwritable);
        QStringList told;
        TIniFile::setOnUnwritable([&told](const QString &message) { told << message; });
        QVERIFY(runAnswering(fPath_->bOk));
        TIniFile::setOnUnwritable(nullptr);
        QVERIFY(reported_.isEmpty());
        QCOMPARE(told.size(), 1);
        QVERIFY(told.first().contains(QDir::toNativeSeparators(unwritable)));
        QCOMPARE(formRes_->Label6->text(), QStringLiteral("Количество запусков программы: 1"));
        QCOMPARE(CardSortField, QStringLiteral("id"));
        for (Dataset *query : shell_->dataModule()->findChildren<Dataset *>())
            QVERIFY2(query->isActive(), qPrintable(query->objectName()));
    }

    void failedStepIsReportedAndEndsSequenceThere()
    {
        // Without IniFile the sequence fails at the step that needs the settings. The checks below
        // mark the place: Label2 is already filled, while the counter label, the sort field, the
        // hint pause and the queries are untouched. The error goes to reported_, and run() still
        // returns true.
        IniFile.reset();
        QVERIFY(runAnswering(fPath_->bOk)); // the main window is shown all the same
        QCOMPARE(reported_.size(), 1);
        QVERIFY(reported_.first().contains(QStringLiteral("Velmar.ini")));
        QCOMPARE(formRes_->Label2->text(), QStringLiteral("Местоположение БД: ") + shell_->databasePath());
        QVERIFY(formRes_->Label6->text().isEmpty());
        QVERIFY(CardSortField.isEmpty());
        QCOMPARE(TApplication::hintHidePause(), -1);
        QVERIFY(!shell_->dataModule()->qCardGrid->isActive()); // the queries were not opened
    }

    void splashIsDestroyedFirst()
    {
        FormZ = new TFormZ;
        FormZ->show();
        // Recorded inside the dialog's callback, since after run() it would no longer show which
        // came first. If no dialog opened, the flag would stay false and the test would fail.
        bool splashGoneBeforeChoice = false;
        Modals::onNextDialog([&](QWidget *) {
            splashGoneBeforeChoice = FormZ.isNull();
            fPath_->bCancel->click();
        });
        StartupSequence().run();
        QVERIFY(splashGoneBeforeChoice);
    }
};

VELMAR_TEST_MAIN(tst_StartupSequence)
#include "tst_StartupSequence.moc"
