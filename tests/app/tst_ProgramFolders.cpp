/*
 * Checks which folders ProgramFolders picks, using a throwaway tree in place of the real program
 * and home folders. init() builds prefix/bin and points the XDG variables into the tree, a test
 * adds marker files or takes permissions away, and cleanup() empties the tree for the next row.
 * The choice between the portable and the installed layout is read from the disk by
 * forProgramIn(), so files and permissions have to be in place before it is called. Later tests
 * build a layout directly, or let the program make its user folders and look at the result.
 */
#include "ProgramFolders.h"
#include "VelmarTestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Root writes whatever the permission bits say, so a test run as root looks at a
// read-only folder as an ordinary user (the effective user, which the check uses), and
// returns to root after.
class AsOrdinaryUser
{
public:
    // The conditions run left to right, so seteuid() is tried only when a switch is wanted and the
    // process is root. switched_ is true only if the change succeeded, and the destructor undoes
    // nothing else.
    explicit AsOrdinaryUser(bool wanted) : switched_(wanted && geteuid() == 0 && seteuid(nobody) == 0) {}
    ~AsOrdinaryUser()
    {
        // Carrying on as the wrong user would spoil the tests that follow, so the whole run is
        // ended.
        if (switched_ && seteuid(0) != 0)
            qFatal("cannot return to root");
    }

private:
    static constexpr uid_t nobody = 65534;
    bool switched_;
};

// Makes an empty file along with its missing parent folders; a file already there is emptied,
// since WriteOnly truncates. A failed QVERIFY leaves only this helper: the test is marked as
// failed, but its function goes on.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

// Where the program keeps its files: beside itself when run from a folder of its own,
// in the user's folders when installed.
class tst_ProgramFolders : public QObject
{
    Q_OBJECT

private:
    // Made once for the test object, not once per row, so cleanup() has to empty it between rows.
    QTemporaryDir root_;
    QString program_;
    QString config_;
    QString data_;

private slots:
    void init()
    {
        QVERIFY(root_.isValid());
        // QTemporaryDir makes its folder for the owner alone, while a read-only row may look at it
        // as another user. Set before each row because cleanup() makes the folder anew with
        // default permissions.
        QVERIFY(QFile::setPermissions(root_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                        | QFile::ReadOther | QFile::ExeOther));
        program_ = root_.filePath(QStringLiteral("prefix/bin"));
        QVERIFY(QDir().mkpath(program_));
        config_ = root_.filePath(QStringLiteral("home/.config"));
        data_ = root_.filePath(QStringLiteral("home/.local/share"));
        // Set before a test calls forProgramIn(), so that the user's folders are looked for under
        // the temporary root and not in the home of whoever runs the tests.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_));
        qputenv("XDG_DATA_HOME", QFile::encodeName(data_));
    }

    void cleanup()
    {
        // A read-only row took the write permission away, and files can't be deleted from a folder
        // without it, so it is given back before the removal.
        QFile::setPermissions(program_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir(root_.path()).removeRecursively();
        // The root itself went with its contents; init() needs it to exist again.
        QDir().mkpath(root_.path());
    }

    void layoutFollowsTheProgramsFolder_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("settings");
        QTest::addColumn<bool>("store");
        QTest::addColumn<bool>("portable");
        // The rows spell out one rule: portable means a writable folder that holds Velmar.ini,
        // Velmar.db or both. Either condition alone gives the installed layout.
        QTest::newRow("writable, Velmar.ini (a flash drive)") << true << true << false << true;
        QTest::newRow("writable, Velmar.db (the build folder)") << true << false << true << true;
        QTest::newRow("writable, both") << true << true << true << true;
        QTest::newRow("writable, neither (a folder of programs)") << true << false << false << false;
        QTest::newRow("read-only, Velmar.ini") << false << true << false << false;
        QTest::newRow("read-only, Velmar.db") << false << false << true << false;
        QTest::newRow("read-only, neither (/usr/bin)") << false << false << false << false;
    }

    void layoutFollowsTheProgramsFolder()
    {
        QFETCH(bool, writable);
        QFETCH(bool, settings);
        QFETCH(bool, store);
        QFETCH(bool, portable);
        // The marker files come before the permissions change, as a read-only folder would refuse
        // them.
        if (settings)
            touch(program_ + QStringLiteral("/Velmar.ini"));
        if (store)
            touch(program_ + QStringLiteral("/Velmar.db"));
        if (!writable)
            QVERIFY(QFile::setPermissions(program_, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther
                                                        | QFile::ExeOther));
        // Declared outside the block so that the answer outlives the switch of user; the process
        // is root again before the comparisons and cleanup().
        ProgramFolders folders;
        {
            AsOrdinaryUser user(!writable);
            // Still root here means that the switch failed. The folder would then count as
            // writable and the row would test nothing, so it is skipped.
            if (!writable && geteuid() == 0)
                QSKIP("root writes into a read-only folder, and no other user could be taken");
            folders = ProgramFolders::forProgramIn(program_);
        }
        QCOMPARE(folders.isPortable(), portable);
        QCOMPARE(folders.programFolder(), program_);
        // For a row that isn't portable the two folders part: settings are expected in
        // home/.config/velmar and data in home/.local/share/velmar, both under the root. A
        // portable row expects prefix/bin for both.
        const QString settingsFolder = portable ? program_ : config_ + QStringLiteral("/velmar");
        const QString dataFolder = portable ? program_ : data_ + QStringLiteral("/velmar");
        QCOMPARE(folders.settingsFile(), settingsFolder + QStringLiteral("/Velmar.ini"));
        // Window layouts go with the settings, while edited templates go with the database.
        QCOMPARE(folders.layoutFile(QStringLiteral("Form1_FrameM1.ini")), settingsFolder + QStringLiteral("/Form1_FrameM1.ini"));
        QCOMPARE(folders.defaultDatabase(), dataFolder + QStringLiteral("/Velmar.db"));
        QCOMPARE(folders.editedTemplateFile(QStringLiteral("frReports/Card.frf")),
                 dataFolder + QStringLiteral("/frReports/Card.frf"));
        // No share/velmar beside this folder: the installed files are the program folder's.
        QCOMPARE(folders.helpFolder(), program_ + QStringLiteral("/help"));
    }

    void installedFilesLieUnderTheSharedFolderOfThePrefix_data()
    {
        QTest::addColumn<bool>("shared");
        QTest::newRow("installed under a prefix") << true;
        QTest::newRow("a program folder with its files") << false;
    }

    void installedFilesLieUnderTheSharedFolderOfThePrefix()
    {
        QFETCH(bool, shared);
        // Reached from prefix/bin by going up one level and down into share/velmar. Its mere
        // existence decides: with no such folder the program's own folder serves instead.
        const QString share = root_.filePath(QStringLiteral("prefix/share/velmar"));
        if (shared)
            QVERIFY(QDir().mkpath(share));
        const ProgramFolders folders = ProgramFolders::forProgramIn(program_);
        const QString installed = shared ? share : program_;
        QCOMPARE(folders.installedFolder(), installed);
        QCOMPARE(folders.helpFolder(), installed + QStringLiteral("/help"));
        QCOMPARE(folders.installedFile(QStringLiteral("refIni/Card_id_Fiz.ini")),
                 installed + QStringLiteral("/refIni/Card_id_Fiz.ini"));
    }

    // A template the user edited is used in place of the installed one; the installed
    // one is never the place an edit goes.
    void templateFromTheUsersFolderFirst_data()
    {
        QTest::addColumn<bool>("portable");
        QTest::addColumn<bool>("edited");
        // In the second row both copies exist and the user's wins; in the first only the installed
        // one does.
        QTest::addColumn<QString>("used"); // under the root
        QTest::newRow("installed, as installed") << false << false << "share/velmar/frReports/Card.frf";
        QTest::newRow("installed, edited by the user") << false << true << "data/frReports/Card.frf";
        QTest::newRow("portable") << true << false << "prefix/bin/frReports/Card.frf";
    }

    void templateFromTheUsersFolderFirst()
    {
        QFETCH(bool, portable);
        QFETCH(bool, edited);
        QFETCH(QString, used);
        // Both layouts are built by hand here, so neither the environment nor marker files matter.
        // The data folder is taken as given: the edited copy lies at data/frReports, with no
        // velmar folder between.
        const ProgramFolders folders = portable
            ? ProgramFolders::portable(program_)
            : ProgramFolders::installed(program_, root_.filePath(QStringLiteral("share/velmar")),
                                        root_.filePath(QStringLiteral("config")), root_.filePath(QStringLiteral("data")));
        touch(folders.installedFile(QStringLiteral("frReports/Card.frf")));
        if (edited)
            touch(folders.editedTemplateFile(QStringLiteral("frReports/Card.frf")));
        QCOMPARE(folders.templateFile(QStringLiteral("frReports/Card.frf")), root_.filePath(used));
        // This template was made in neither place; the answer is still the installed path, not an
        // empty one.
        QCOMPARE(folders.templateFile(QStringLiteral("xlReports/Акт об уценке.xlsx")),
                 folders.installedFile(QStringLiteral("xlReports/Акт об уценке.xlsx")));
    }

    // The store's folder is its owner's alone, whatever the umask; a portable program
    // makes nothing.
    void usersFoldersMadeAtTheFirstStart()
    {
        const ProgramFolders installed = ProgramFolders::forProgramIn(program_);
        // A umask of 0 strips no permission bits, so a mode of 0700 can come only from
        // makeUserFolders() itself. The umask belongs to the whole process, so it is put back
        // before the first QVERIFY, which could leave the function.
        const mode_t umaskBefore = umask(0);
        const bool made = installed.makeUserFolders();
        umask(umaskBefore);
        QVERIFY(made);
        QVERIFY(QFileInfo(config_ + QStringLiteral("/velmar")).isDir());
        struct stat data {};
        QCOMPARE(stat(QFile::encodeName(data_ + QStringLiteral("/velmar")).constData(), &data), 0);
        QVERIFY(S_ISDIR(data.st_mode));
        // The mask drops the file type and leaves the permission bits: 040700 becomes 0700.
        QCOMPARE(data.st_mode & 0777, mode_t(0700));
        QVERIFY(installed.makeUserFolders()); // again: already there

        // The marker file turns the same program folder portable. The home folder made above is
        // removed first, so its absence at the end shows that nothing was created.
        touch(program_ + QStringLiteral("/Velmar.ini"));
        QDir(root_.filePath(QStringLiteral("home"))).removeRecursively();
        QVERIFY(ProgramFolders::forProgramIn(program_).makeUserFolders());
        QVERIFY(!QFileInfo::exists(root_.filePath(QStringLiteral("home"))));
    }
};

VELMAR_GUILESS_TEST_MAIN(tst_ProgramFolders)
#include "tst_ProgramFolders.moc"
