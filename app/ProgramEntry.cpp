#include "ProgramEntry.h"

#include "ApplicationComponents.h"
#include "ProgramPicture.h"
#include "ProgramValues.h"
#include "ProgramWindows.h"
#include "TApplication.h"
#include "TForm1.h"
#include "TFormZ.h"
#include "WaitCursor.h"

#include <QCoreApplication>
#include <QIcon>
#include <QTimer>

ProgramEntry::ProgramEntry() = default;

// The windows go before the application object does; the settings file and
// the other program-wide values are cleared with them.
ProgramEntry::~ProgramEntry()
{
    ApplicationComponents::destroyAll();
    IniFile.reset();
    WaitCursor::uninstall();
}

int ProgramEntry::run()
{
    TApplication::setTitle(QStringLiteral("Велмар"));
    QApplication::setWindowIcon(QIcon(ProgramPicture::pixmap(QSize(64, 64))));
    TApplication::installRussianUi();
    WaitCursor::install();
    if (!mayStart(marker_))
        return 0;

    FormZ = new TFormZ;
    FormZ->showNow();
    Folders = ProgramFolders::forProgramIn(QCoreApplication::applicationDirPath());
    openSettings();
    ProgramWindows::createAll();
    return showMainWindowAndRun();
}

bool ProgramEntry::mayStart(SingleInstanceMarker &marker)
{
    switch (marker.create()) {
    case SingleInstanceMarker::State::Created:
        return true;
    case SingleInstanceMarker::State::Failed:
        TApplication::messageBox(QStringLiteral("Ошибка выделения памяти!"));
        return false;
    case SingleInstanceMarker::State::AlreadyExists:
        break;
    }
    const auto answer = TApplication::messageBox(
        QStringLiteral("Приложение уже запущено!\nЗапустить еще один экземпляр приложения?"),
        QStringLiteral("Подтверждение запуска еще одного экземпляра приложения"),
        QMessageBox::Question, QMessageBox::Yes | QMessageBox::No);
    return answer == QMessageBox::Yes;
}

// Settings that cannot be written are told once, when the program is next idle, so the
// write that found it (in the middle of the start, say) goes on.
void ProgramEntry::openSettings()
{
    TIniFile::setOnUnwritable([](const QString &message) {
        QTimer::singleShot(0, qApp, [message] { TApplication::messageBox(message, QString(), QMessageBox::Warning); });
    });
    // A folder that cannot be made leaves the settings to the session, told as above.
    Folders.makeUserFolders();
    IniFile = std::make_unique<TIniFile>(Folders.settingsFile());
}

// Cancel in the database choice closes the main window before the event loop
// runs; the program then ends without entering it.
int ProgramEntry::showMainWindowAndRun()
{
    auto *mainWindow = ApplicationComponents::find<TForm1>(QStringLiteral("Form1"));
    // exit, not quit: quit would first close every other window, and their
    // close handlers would run at the end of the program.
    QObject::connect(mainWindow, &TForm1::closed, mainWindow, [this] {
        ended_ = true;
        QCoreApplication::exit(0);
    });
    mainWindow->showMaximized();
    if (ended_)
        return 0;
    return QCoreApplication::exec();
}
