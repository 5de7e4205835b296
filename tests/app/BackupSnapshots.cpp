// velmar-backup-snapshots <program folder> <picture folder>
// Starts the program on a copy of the program folder's database and saves PNGs of the
// copies' windows: the "Сервис" menu, the folder choice of "Создать резервную копию...",
// its message, the copy choice and the question of "Восстановить из резервной копии...",
// its message, and the offer of a good copy when a damaged file is opened. Run under Xvfb;
// not a test.
#include "ApplicationComponents.h"
#include "ElidedLabel.h"
#include "Modals.h"
#include "ProgramValues.h"
#include "ProgramWindows.h"
#include "Snapshots.h"
#include "TApplication.h"
#include "TForm1.h"
#include "TfPath.h"

#include "BackgroundBackup.h"
#include "OpeningCheck.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// The next file dialog is pictured, then given path.
void chooseInFileDialog(const QString &picture, const QString &path)
{
    Modals::onNextDialog([=](QWidget *modal) {
        Snapshots::saveSettled(modal, picture);
        auto *name = modal->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (name)
            name->setText(path);
        static_cast<QDialog *>(modal)->accept();
    });
}

void answerPictured(const QString &picture, QMessageBox::StandardButton answer)
{
    Modals::onNextBox([=](QMessageBox *box) {
        Snapshots::saveSettled(box, picture);
        box->button(answer)->click();
    });
}

void grabAll(TForm1 *form1, const QString &database, const QString &copies)
{
    form1->setGeometry(form1->screen()->availableGeometry());
    QTest::qWait(300);
    BackgroundBackup::wait();

    QMenu *service = form1->findChild<QMenu *>(QStringLiteral("mService"));
    form1->menuBar()->setActiveAction(service->menuAction());
    QTest::qWait(300);
    form1->screen()->grabWindow(0).save(Snapshots::picturePath(QStringLiteral("Service-menu")));
    service->close();

    chooseInFileDialog(QStringLiteral("Backup-folder"), copies);
    answerPictured(QStringLiteral("Backup-done"), QMessageBox::Ok);
    form1->command(QStringLiteral("nBackup"))->trigger();

    const QString copy = QDir(copies).entryInfoList({QStringLiteral("*.db")}).value(0).absoluteFilePath();
    chooseInFileDialog(QStringLiteral("Restore-choose"), copy);
    answerPictured(QStringLiteral("Restore-question"), QMessageBox::Yes);
    answerPictured(QStringLiteral("Restore-done"), QMessageBox::Ok);
    form1->command(QStringLiteral("nRestore"))->trigger();

    QFile file(database);
    file.open(QIODevice::ReadWrite);
    file.seek(4096);
    file.write(QByteArray(64, '\x5a'));
    file.close();
    answerPictured(QStringLiteral("Open-damaged"), QMessageBox::No);
    try {
        OpeningCheck::run(database, form1);
    } catch (const std::exception &) {
    }
    QCoreApplication::quit();
}

} // namespace

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    if (!Snapshots::startProgramTool(argc, argv))
        return 2;

    QTemporaryDir scratch; // the program folder's database and settings stay as they are
    Folders = ProgramFolders::portable(scratch.path());
    const QString database = scratch.filePath(QStringLiteral("Velmar.db"));
    QFile::copy(QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("Velmar.db")), database);
    const QString copies = scratch.filePath(QStringLiteral("Копии"));
    QDir().mkpath(copies);
    IniFile = std::make_unique<TIniFile>(scratch.filePath(QStringLiteral("Velmar.ini")));
    ProgramWindows::createAll();

    auto *form1 = ApplicationComponents::find<TForm1>(QStringLiteral("Form1"));
    auto *fPath = ApplicationComponents::find<TfPath>(QStringLiteral("fPath"));
    Modals::onNextDialog([fPath, database](QWidget *) {
        fPath->lPath->setText(database);
        fPath->bOk->click();
    });
    QTimer::singleShot(500, [=] { grabAll(form1, database, copies); });
    form1->showMaximized();
    const int result = QCoreApplication::exec();
    ApplicationComponents::destroyAll();
    return result;
}
