// velmar-shell-snapshots <program folder> <picture folder>
// Starts the program's windows on the database of the program folder, as the
// entry does, and saves a PNG of the splash window, the database selection, the
// main window, the program resources and About, each alone and on the whole
// screen (to see where it stands). Run under Xvfb; not a test.
#include "ApplicationComponents.h"
#include "ElidedLabel.h"
#include "Modals.h"
#include "ProgramEntry.h"
#include "ProgramValues.h"
#include "ProgramWindows.h"
#include "OtherCopyMarker.h"
#include "SingleInstanceMarker.h"
#include "Snapshots.h"
#include "TApplication.h"
#include "TForm1.h"
#include "TFormZ.h"
#include "TfPath.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Saves the next modal dialog as name, then closes it with close.
void grabNextDialog(const QString &name, std::function<void(QWidget *)> close)
{
    Modals::onNextDialog([=](QWidget *dialog) {
        Snapshots::saveSettled(dialog, name, true);
        close(dialog);
    });
}

// Saves the next message box as name, then answers it with button.
void grabNextBox(const QString &name, QMessageBox::StandardButton button)
{
    Modals::onNextBox([=](QMessageBox *box) {
        Snapshots::saveSettled(box, name, true);
        if (QAbstractButton *answer = box->button(button))
            answer->click();
    });
}

void grabSplash()
{
    TFormZ splash;
    splash.showNow();
    QTimer wait;
    QEventLoop loop;
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
    Snapshots::save(&splash, QStringLiteral("FormZ"), true);
}

// The question to a second copy, with a copy "running" in a private folder.
void grabSecondCopyQuestion()
{
    QTemporaryDir folder;
    OtherCopyMarker running(folder.path());
    SingleInstanceMarker starting(folder.path());
    grabNextBox(QStringLiteral("SecondCopy"), QMessageBox::No);
    ProgramEntry::mayStart(starting);
}

// The error report of an OK on a file that is not there, then the proposed one.
void answerDatabaseChoice(TfPath *fPath)
{
    grabNextDialog(QStringLiteral("fPath"), [fPath](QWidget *) {
        fPath->lPath->setText(Folders.programFolder() + QStringLiteral("/Нет такой базы.db"));
        grabNextBox(QStringLiteral("Error"), QMessageBox::Ok);
        fPath->bOk->click();
        fPath->lPath->setText(TfPath::defaultDatabasePath());
        fPath->bOk->click();
    });
}

void grabMainWindowAndDialogs(TForm1 *form1)
{
    QTimer::singleShot(500, [form1] {
        // Without a window manager nothing maximises the window: do it here.
        form1->setGeometry(form1->screen()->availableGeometry());
        Snapshots::save(form1, QStringLiteral("Form1"), true);
        grabNextDialog(QStringLiteral("FormRes"), [](QWidget *d) { static_cast<QDialog *>(d)->accept(); });
        form1->command(QStringLiteral("N6"))->trigger();
        grabNextDialog(QStringLiteral("FormAbout"), [](QWidget *d) { static_cast<QDialog *>(d)->accept(); });
        form1->command(QStringLiteral("N5"))->trigger();
        QCoreApplication::quit();
    });
}

} // namespace

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    if (!Snapshots::startProgramTool(argc, argv))
        return 2;

    grabSplash();
    grabSecondCopyQuestion();
    Folders = ProgramFolders::portable(QDir(QString::fromLocal8Bit(argv[1])).absolutePath());
    QTemporaryDir settings; // the program folder's start counter stays as it is
    IniFile = std::make_unique<TIniFile>(settings.filePath(QStringLiteral("Velmar.ini")));
    ProgramWindows::createAll();

    auto *form1 = ApplicationComponents::find<TForm1>(QStringLiteral("Form1"));
    auto *fPath = ApplicationComponents::find<TfPath>(QStringLiteral("fPath"));
    answerDatabaseChoice(fPath);
    form1->showMaximized(); // runs the start-up sequence, the database choice included
    grabMainWindowAndDialogs(form1);
    const int result = QCoreApplication::exec();
    ApplicationComponents::destroyAll();
    return result;
}
