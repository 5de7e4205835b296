/*
 * Brings up the main window on a seeded database for tests and gives them shortcuts to its
 * datasets. The constructor fills the store, creates the windows and the settings file, then shows
 * the main window and waits until the datasets are open. After that, tests move the current card
 * and article through the shared datasets, while exec() changes the database over a separate
 * connection.
 */
#include "MainWindowFixture.h"

#include "ApplicationComponents.h"
#include "BackgroundFileCheck.h"
#include "Connection.h"
#include "Dataset.h"
#include "Field.h"
#include "Modals.h"
#include "ProgramValues.h"
#include "SeedStores.h"
#include "TDMSprav.h"
#include "TForm1.h"
#include "TFormAbout.h"
#include "TFormRes.h"
#include "TFrameM.h"
#include "TfPath.h"

#include <QDir>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <stdexcept>

MainWindowFixture::MainWindowFixture() : shell_(std::make_unique<ShellFixture>())
{
    fillStore();
    form1_ = create<TForm1>("Form1");
    create<TFormRes>("FormRes");
    create<TFormAbout>("FormAbout");
    create<TfPath>("fPath");
    IniFile = std::make_unique<TIniFile>(QDir(shell_->folder()).filePath(QStringLiteral("Velmar.ini")));
    start();
}

MainWindowFixture::~MainWindowFixture()
{
    // The order matters: the background check has to stop before the shell goes.
    BackgroundFileCheck::stop(); // the start's check reads the file the shell removes
    shell_.reset();
}

void MainWindowFixture::start()
{
    auto *fPath = ApplicationComponents::find<TfPath>(QStringLiteral("fPath"));
    // The answer is prepared before the window is shown, since the dialog may hold up the code
    // that opens it. It presses bOk with the path already in the window.
    Modals::onNextDialog([fPath](QWidget *) { fPath->bOk->click(); });
    form1_->showMaximized();
    form1_->activateWindow();
    if (!QTest::qWaitForWindowActive(form1_))
        throw std::runtime_error("the main window did not become active");
    // The reference books open once the main window has painted its lists.
    const QList<Dataset *> queries = shell_->dataModule()->findChildren<Dataset *>(Qt::FindDirectChildrenOnly);
    const auto allOpen = [&queries] {
        return std::all_of(queries.begin(), queries.end(), [](const Dataset *query) { return query->isActive(); });
    };
    // qWaitFor() keeps events running while it polls, which lets the window paint and the queries
    // open; after its default timeout it returns false.
    if (!QTest::qWaitFor(allOpen))
        throw std::runtime_error("the reference books did not open after the main window");
}

void MainWindowFixture::fillStore() const
{
    exec(SeedStores::fiveCards());
}

Dataset *MainWindowFixture::query(const char *name) const
{
    return shell_->dataModule()->findDataset(QLatin1String(name));
}

Dataset *MainWindowFixture::cards() const
{
    return query("qCardGrid");
}

Dataset *MainWindowFixture::goods() const
{
    return query("qTovarTek");
}

void MainWindowFixture::exec(const QString &sql) const
{
    // The connection lives for this call alone. Datasets already open keep the rows they have read
    // until they are reopened.
    Connection connection;
    connection.open(shell_->databasePath());
    connection.execute(sql);
}

void MainWindowFixture::setRefreshCard(bool on) const
{
    exec(QStringLiteral("UPDATE Const SET RefreshCard = %1").arg(on ? 1 : 0));
    Dataset *constants = query("qConst");
    // The update went past the open dataset, so it is closed and opened again to pick up the new
    // value.
    constants->close();
    constants->open();
}

void MainWindowFixture::moveTo(int card, int article) const
{
    // The card goes first, because the goods list follows the current card. If the article is then
    // not found, the exception leaves the new card current.
    if (!cards()->locate(QStringLiteral("ID"), card))
        throw std::runtime_error("no such card");
    if (article != 0 && !goods()->locate(QStringLiteral("Id"), article))
        throw std::runtime_error("no such article on the card");
}

int MainWindowFixture::currentId(const Dataset *dataSet) const
{
    // An empty dataset has no current row to read, so 0 stands for "none", as it does for the
    // article in moveTo().
    return dataSet->isEmpty() ? 0 : dataSet->fieldByName(QStringLiteral("Id"))->asInteger();
}
