/*
 * Takes the program from the splash window to a working main window: the user chooses a database,
 * its address goes into DBPath, and the later steps read it from there. A file database gets a
 * background backup before the queries open and a page check at the end, while a server has its
 * name put in the window title instead. The settings file must be open by then, because the start
 * is counted before the queries are opened.
 */
#include "StartupSequence.h"

#include "ApplicationComponents.h"
#include "BackgroundBackup.h"
#include "BackgroundFileCheck.h"
#include "BackupFolder.h"
#include "FirstPaintWatch.h"
#include "ProgramClock.h"
#include "ProgramValues.h"
#include "ServerChoice.h"
#include "SharedModules.h"
#include "TApplication.h"
#include "TFormRes.h"
#include "TFormZ.h"
#include "TfPath.h"

#include "ElidedLabel.h"
#include "InputAids.h"
#include "PgAddress.h"
#include "ReopenAllQueries.h"

#include <QLabel>

#include <stdexcept>

namespace {

constexpr int hintHidePauseMs = 60000; // a hint stays up for a minute

// Looks a window up by name and throws if it is not there, so callers may use the result without
// testing it.
template<class T>
T *component(const char *name)
{
    auto *found = ApplicationComponents::find<T>(QLatin1String(name));
    if (!found)
        throw std::runtime_error(std::string("Окно ") + name + " не создано.");
    return found;
}

} // namespace

bool StartupSequence::run()
{
    destroySplash();
    if (!chooseDatabase())
        return false;
    // An exception skips the remaining steps but not the return of true, so the main window still
    // appears.
    try {
        runAfterDatabaseChosen();
    } catch (...) {
        TApplication::handleException(std::current_exception());
    }
    return true;
}

void StartupSequence::destroySplash()
{
    // Deleting a null pointer does nothing, so the case without a splash needs no test.
    delete FormZ.data();
}

bool StartupSequence::chooseDatabase()
{
    return component<TfPath>("fPath")->exec() == QDialog::Accepted;
}

void StartupSequence::runAfterDatabaseChosen()
{
    DBPath = component<TfPath>("fPath")->chosenDatabase();
    const bool onServer = PgAddress::isServer(DBPath);
    auto *resources = component<TFormRes>("FormRes");
    showResources(resources);
    countStart(resources);
    // The copies and the check of the pages are the file's; a server keeps its own.
    if (onServer)
        showServer();
    else
        BackgroundBackup::start(DBPath, BackupFolder::of(DBPath), ProgramClock::now());
    openQueries();
    SetupLookupCombos();
    SetRussianLayout();
    // The main window reads this name for its sort note and for marking the sorted title, so it
    // must be set before run() returns.
    CardSortField = QStringLiteral("id");
    HookScreenActiveControlChange();
    SetDateDisplayFormat(QStringLiteral("DD.MM.YYYY"));
    TApplication::setHintHidePause(hintHidePauseMs);
    MarkRequiredLabels();
    if (!onServer)
        BackgroundFileCheck::start(DBPath, ApplicationComponents::find<QWidget>(QStringLiteral("Form1")));
}

// The main window names the server it works on, so that two shops' windows are told apart.
void StartupSequence::showServer()
{
    if (auto *form1 = ApplicationComponents::find<QWidget>(QStringLiteral("Form1")))
        form1->setWindowTitle(component<TfPath>("fPath")->serverChoice().shown() + QStringLiteral(" — Велмар"));
}

// The main window's lists first; the reference books once it has painted them.
void StartupSequence::openQueries()
{
    QList<Dataset *> shown;
    for (SharedQuery::Name name : {SharedQuery::qCardGrid, SharedQuery::qTovarTek, SharedQuery::qDProdano,
                                   SharedQuery::qDVozvrat, SharedQuery::qDUcenka})
        shown.append(SharedModules::dataset(name));
    // The list is captured by value, because the callback may run after this function has
    // returned.
    const QList<Dataset *> rest = ReopenQueriesFirst(shown);
    FirstPaintWatch::then(ApplicationComponents::find<QWidget>(QStringLiteral("Form1")),
                          [rest] { ReopenQueriesAfter(rest); });
}

void StartupSequence::showResources(TFormRes *resources)
{
    resources->Label1->setText(QStringLiteral("Местоположение приложения: ") + Folders.programFolder());
    const QString where = PgAddress::isServer(DBPath) ? PgAddress::shown(DBPath) : DBPath;
    resources->Label2->setText(QStringLiteral("Местоположение БД: ") + where);
}

// Read back after the write, so that the dialog shows what the file holds.
void StartupSequence::countStart(TFormRes *resources)
{
    if (!IniFile)
        throw std::runtime_error("Файл настроек Velmar.ini не открыт.");
    const QString section = QStringLiteral("Start");
    const QString key = QStringLiteral("Count");
    // The first start finds no key, reads 0 and stores 1.
    IniFile->writeInteger(section, key, IniFile->readInteger(section, key, 0) + 1);
    resources->Label6->setText(QStringLiteral("Количество запусков программы: ")
                               + QString::number(IniFile->readInteger(section, key, 0)));
}
