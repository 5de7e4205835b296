// Every kind of file the program writes with the store's data in it (the consignors'
// passports, birth dates, addresses) is readable by its owner alone, and so is every
// folder it makes for them, under the usual umask 022, which leaves a file made the
// usual way readable by every user of the computer. The PDF export proposes the user's
// documents.
#include "BackgroundBackup.h"
#include "BackgroundFileCheck.h"
#include "MainWindowFixture.h"
#include "Modals.h"
#include "ServerBackup.h"
#include "StoreFiles.h"
#include "VelmarTestMain.h"

#include "Connection.h"
#include "DatabaseBackup.h"
#include "DatabaseRestore.h"
#include "PreparedReport.h"
#include "ProgramClock.h"
#include "ProgramValues.h"
#include "ReportOutput.h"
#include "ReportPreview.h"
#include "ReturnActReport.h"
#include "SharedModules.h"
#include "TForm1.h"
#include "TFrameM.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <sys/stat.h>

namespace {

// The fixed time the whole test runs at. Names that carry a time can then be computed in advance:
// menuCopy() builds the expected copy name from it, and serverArchive() spells it out as
// 2026-12-18_10-00-00.
const QDateTime moment(QDate(2026, 12, 18), QTime(10, 0, 0));

// Permission bits of path with the file type masked off, so a regular file with mode 0100600 gives
// 0600. A failed stat gives 0, which matches neither expected mode, so the comparison fails
// instead of passing by accident.
mode_t modeOf(const QString &path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// The next file dialog gets path typed into its name box and accepted.
void chooseInNextFileDialog(const QString &path)
{
    // Must be called before the action that opens the dialog, because a modal dialog holds up the
    // caller until it is closed.
    Modals::onNextDialog([path](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        // fileNameEdit is the object name inside Qt's own file dialog; a native system dialog has
        // no such child, and the check below would fail.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(path);
        // accept() is protected in QFileDialog but public in QDialog, hence the cast. The call is
        // virtual, so the file dialog's own handling of the typed name still runs.
        static_cast<QDialog *>(dialog)->accept();
    });
}

void writeScript(const QString &path, const QByteArray &text)
{
    QFile script(path);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n" + text);
    script.close();
    // The owner's execute bit is what lets the script be started as a program; a newly written
    // file doesn't have it.
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

PreparedReport oneCard()
{
    ReportObject passport;
    passport.rect = QRectF(10, 10, 150, 8);
    passport.text = QStringLiteral("Паспорт 45 04 123456, выдан ОВД Тверского района");
    PreparedReport report;
    // pdfExportProposesTheDocuments() expects the proposed file name to be this title plus ".pdf",
    // so the two must change together.
    report.title = QStringLiteral("Карточка 1");
    report.pages.push_back({QSizeF(210, 297), {passport}});
    return report;
}

} // namespace

// Each row of ownerAlone_data() names a kind; write() has the matching writer produce the files
// and returns their paths, and ownerAlone() checks the mode of each. The window, the home folder
// and the clock are set up once and shared by all rows, so writers use separate names or folders
// to keep out of each other's way.
class tst_PrivateFiles : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir root_;
    // The mask found at the start, put back by cleanupTestCase().
    mode_t umask_ = 0;
    std::unique_ptr<MainWindowFixture> window_;

    QString home() const { return root_.filePath(QStringLiteral("home")); }
    QString documents() const { return QDir(home()).filePath(QStringLiteral("Documents")); }
    QString database() const { return SharedModules::connection()->path(); }

    // A folder for one row, beside the program's, not made yet.
    QString fresh(const QString &name) const { return root_.filePath(QStringLiteral("rows/") + name); }

    // The paths a writer wrote and the folders it made.
    QStringList write(const QString &kind)
    {
        // The strings here must match those in ownerAlone_data(); a new kind needs both a row and
        // a branch.
        if (kind == QLatin1String("daily"))
            return dailyCopy();
        if (kind == QLatin1String("menu"))
            return menuCopy();
        if (kind == QLatin1String("kept") || kind == QLatin1String("damaged"))
            return keptAtRestore(kind == QLatin1String("damaged"));
        if (kind == QLatin1String("server"))
            return serverArchive();
        if (kind == QLatin1String("workbook"))
            return workbook();
        if (kind == QLatin1String("pdf") || kind == QLatin1String("pdf over"))
            return pdf(kind == QLatin1String("pdf over"));
        if (kind == QLatin1String("saved report"))
            return savedReport();
        if (kind == QLatin1String("dbtool new") || kind == QLatin1String("dbtool copy"))
            return fromDbtool(kind == QLatin1String("dbtool copy"));
        // An unknown kind gives an empty list, which ownerAlone() reports as a failure.
        return {};
    }

    // The start's own copy, into the "Архив" it made beside the database.
    QStringList dailyCopy() const
    {
        // The copy is made in the background, so its path is asked for only once that work has
        // ended.
        BackgroundBackup::wait();
        const QString copy = BackgroundBackup::lastCopy();
        return {copy, QFileInfo(copy).absolutePath()};
    }

    QStringList menuCopy() const
    {
        const QString folder = fresh(QStringLiteral("menu"));
        QDir().mkpath(folder);
        // Both answers are queued before the trigger, since the command runs its dialogs before it
        // returns. The folder is left out of the result: the test made it itself, with the
        // ordinary 0755.
        chooseInNextFileDialog(folder);
        Modals::answerBox(QMessageBox::Ok);
        window_->form1()->command(QStringLiteral("nBackup"))->trigger();
        return {QDir(folder).filePath(DatabaseBackup::copyName(database(), moment))};
    }

    QStringList keptAtRestore(bool damaged) const
    {
        const QString store = fresh(damaged ? QStringLiteral("damaged") : QStringLiteral("kept")) + "/Velmar.db";
        QDir().mkpath(QFileInfo(store).absolutePath());
        StoreFiles::makeStore(store, 500);
        // The copy is taken while the store is still whole, so that in the damaged row only the
        // file being replaced is broken, not the source of the restore.
        const QString copy = store + QStringLiteral(".copy");
        DatabaseBackup::copyFile(store, copy);
        if (damaged)
            StoreFiles::damage(store);
        // The archive folder is deliberately not made here: its mode is checked too, so the
        // program has to be the one creating it.
        const QString archive = QFileInfo(store).absoluteDir().filePath(QStringLiteral("Архив"));
        return {DatabaseRestore::restore(copy, store, archive, moment), archive};
    }

    // pg_dump and pg_restore stand-ins: the archive they write goes through the program's file.
    QStringList serverArchive() const
    {
        const QString tools = fresh(QStringLiteral("tools"));
        QDir().mkpath(tools);
        // The script goes through its arguments, strips the prefix from the one starting with
        // --file= and writes PGDMP there. With --file=/a/b it writes to /a/b. A redirect keeps the
        // mode of a file that already exists, while one it had to create would get 0644 under
        // umask 022.
        writeScript(tools + "/pg_dump",
                    "for a; do case \"$a\" in --file=*) printf PGDMP >\"${a#--file=}\";; esac; done\n");
        writeScript(tools + "/pg_restore", "exit 0\n");
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(tools));
        const QString target = QDir(tools).filePath(QStringLiteral("velmar_2026-12-18_10-00-00.dump"));
        ServerBackup::make({tools + "/pg_dump", 15}, QStringLiteral("postgresql://?dbname=velmar"), QString(), target, {});
        qputenv("PATH", path);
        return {target};
    }

    // The return act of the current return, into the documents' folder "Велмар".
    QStringList workbook() const
    {
        const QString templates = QDir(Folders.programFolder()).filePath(QStringLiteral("xlReports"));
        QDir().mkpath(templates);
        const QDir dist(QStringLiteral(VELMAR_DIST_DIR "/xlReports"));
        for (const QString &name : dist.entryList(QDir::Files))
            QFile::copy(dist.filePath(name), QDir(templates).filePath(name));
        QStringList opened;
        // Records the path instead of opening the workbook; this is how the test learns which file
        // was written.
        window_->form1()->returnActReport()->Open = [&opened](const QString &path) {
            opened << path;
            return true;
        };
        window_->moveTo(1, 1);
        window_->form1()->returnsPane()->_Report->click();
        // If nothing was opened the list stays empty, so the row fails in ownerAlone() rather than
        // on first().
        return opened.isEmpty() ? QStringList() : QStringList{opened.first(), QFileInfo(opened.first()).absolutePath()};
    }

    QStringList pdf(bool overExisting) const
    {
        const QString path = QDir(documents()).filePath(overExisting ? "over.pdf" : "card.pdf");
        // The older file is made the usual way, so it starts as 0644. The row passes only if the
        // export doesn't leave that mode on the result. The block closes the file before the
        // export begins.
        if (overExisting) {
            QFile old(path);
            old.open(QIODevice::WriteOnly);
            old.write("an older export");
        }
        ReportOutput::exportPdf(oneCard(), path);
        return {path};
    }

    QStringList savedReport() const
    {
        const QString path = QDir(documents()).filePath(QStringLiteral("card.vrp"));
        oneCard().save(path);
        return {path};
    }

    QStringList fromDbtool(bool copy) const
    {
        const QString target = fresh(copy ? QStringLiteral("copied.db") : QStringLiteral("new.db"));
        QDir().mkpath(QFileInfo(target).absolutePath());
        // A single path asks the tool for a new store; --copy takes the source and then the
        // target.
        QStringList arguments{target};
        if (copy)
            arguments = QStringList{QStringLiteral("--copy"), database(), target};
        // The tool is a separate process and inherits the umask set in initTestCase(), so it is
        // held to the same conditions as the program.
        QProcess tool;
        tool.start(QStringLiteral(VELMAR_DBTOOL), arguments);
        tool.waitForFinished(60000);
        // A failing tool only leaves its message in the log here; if it made no target, the
        // existence check in ownerAlone() fails the row.
        if (tool.exitCode() != 0)
            qWarning("%s", tool.readAllStandardError().constData());
        return {target};
    }

private slots:
    void initTestCase()
    {
        // Under this mask a file created with 0666 becomes 0644 and a folder created with 0777
        // becomes 0755. A result of 0600 or 0700 therefore shows that the writer restricted it
        // itself. The mask, HOME and the clock are all set before the window is built, so the
        // program's start already runs under them.
        umask_ = ::umask(022);
        qputenv("HOME", home().toUtf8());
        QVERIFY(QDir().mkpath(documents()));
        ProgramClock::setFixed(moment);
        window_ = std::make_unique<MainWindowFixture>();
        BackgroundFileCheck::stop();
    }

    void cleanupTestCase()
    {
        // The window goes first, while the fixed clock and the temporary folder are still in
        // place.
        window_.reset();
        ProgramClock::reset();
        ::umask(umask_);
    }

    void ownerAlone_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("the day's copy, in the archive folder it made") << "daily";
        QTest::newRow("the menu's copy") << "menu";
        QTest::newRow("the file kept at a restore, in the archive folder it made") << "kept";
        QTest::newRow("a damaged file kept at a restore") << "damaged";
        QTest::newRow("the server's archive (pg_dump)") << "server";
        QTest::newRow("a workbook, in the documents' folder it made") << "workbook";
        QTest::newRow("a PDF") << "pdf";
        QTest::newRow("a PDF over a file the user chose to replace") << "pdf over";
        QTest::newRow("a saved prepared report") << "saved report";
        QTest::newRow("velmar-dbtool's new store") << "dbtool new";
        QTest::newRow("velmar-dbtool --copy into a new file") << "dbtool copy";
    }

    void ownerAlone()
    {
        QFETCH(QString, kind);
        const QStringList written = write(kind);
        QVERIFY(!written.isEmpty());
        for (const QString &path : written) {
            QVERIFY2(QFileInfo::exists(path), qPrintable(path));
            // A folder needs the execute bit for its owner to enter it, hence 0700 against 0600
            // for a file.
            const mode_t expected = QFileInfo(path).isDir() ? 0700 : 0600;
            // On a mismatch the mode is printed in octal, padded to four digits, such as 0644.
            QVERIFY2(modeOf(path) == expected,
                     qPrintable(QStringLiteral("%1: %2").arg(path).arg(modeOf(path), 4, 8, QLatin1Char('0'))));
        }
        const QStringList parts = QDir(root_.path()).entryList({QStringLiteral("*.part")}, QDir::Files);
        QVERIFY2(parts.isEmpty(), qPrintable(parts.join(QLatin1Char(' '))));
    }

    // The preview's export proposes the user's documents, where the file is private too.
    void pdfExportProposesTheDocuments()
    {
        auto *preview = new ReportPreview(oneCard());
        preview->show();
        QAction *export_ = nullptr;
        // The action is found by its visible text, so renaming the button breaks this test at the
        // check below.
        for (QAction *action : preview->findChild<QToolBar *>(QStringLiteral("PreviewBar"))->actions())
            if (action->text() == QLatin1String("PDF"))
                export_ = action;
        QVERIFY(export_);
        QString proposedFolder;
        QString proposedName;
        const QString chosen = QDir(documents()).filePath(QStringLiteral("chosen.pdf"));
        // The handler runs inside trigger(), so the captured variables are filled by the time they
        // are compared. The proposed folder and name must be read before the chosen path is typed
        // over them.
        Modals::onNextDialog([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(dialog);
            proposedFolder = dialog->directory().absolutePath();
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            proposedName = name->text();
            name->setText(chosen);
            static_cast<QDialog *>(dialog)->accept();
        });
        export_->trigger();
        preview->close();
        QCOMPARE(proposedFolder, documents());
        QCOMPARE(proposedName, QStringLiteral("Карточка 1.pdf"));
        // The mode is checked on the path typed into the dialog, so this covers the export as the
        // user reaches it, not just the direct call in pdf().
        QCOMPARE(modeOf(chosen), mode_t(0600));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included here,
// after the definition.
VELMAR_TEST_MAIN(tst_PrivateFiles)
#include "tst_PrivateFiles.moc"
