/*
 * Sets up a small store for the list tests and fills it on request with plain SQL over the
 * connection of the shared data module. The constructor points the program-wide Folders at a
 * temporary folder, registers the data modules and opens the database; the destructor takes this
 * down and puts Folders back. Tests then add the rows they need and ask for a window with a frame
 * on one of the datasets.
 */
#include "BrowseFixture.h"

#include "ApplicationComponents.h"
#include "DataSource.h"
#include "DateSerial.h"
#include "ProgramValues.h"
#include "SeedStores.h"
#include "TDMSprav.h"
#include "TDmSqlAdd.h"
#include "TFrameM.h"

#include <QVBoxLayout>

// Folders is copied in the initialiser list, before the body replaces it, so the destructor can
// restore the earlier value.
BrowseFixture::BrowseFixture() : savedFolders_(Folders)
{
    const QString path = PgTestDatabase::newStore(server_, dir_.filePath(QStringLiteral("Velmar.db")));
    Folders = ProgramFolders::portable(dir_.path());
    dm_ = new TDMSprav;
    ApplicationComponents::add(dm_);
    sqlAdd_ = new TDmSqlAdd;
    ApplicationComponents::add(sqlAdd_);
    dm_->ADOConnection1->open(path);
    dm_->qConst->open();
}

BrowseFixture::~BrowseFixture()
{
    // The window goes first, because its frame is still set to a dataset that may belong to the
    // modules destroyed next. Without a hosted frame this deletes null, which does nothing.
    delete host_;
    ApplicationComponents::destroyAll();
    Folders = savedFolders_;
}

void BrowseFixture::exec(const QString &sql) const
{
    dm_->ADOConnection1->execute(sql);
}

void BrowseFixture::execAll(const QStringList &statements) const
{
    for (const QString &statement : statements)
        exec(statement);
}

void BrowseFixture::addCities() const
{
    exec(SeedStores::threeCities());
}

void BrowseFixture::addCards(int count) const
{
    exec("INSERT INTO Fiz (id, Name) VALUES (10, 'ПЕТРОВА АННА')");
    // Dates rise with the card number: card 1 gets 2 February 2025 and card 28 gets 1 March.
    const int day = int(DateSerial::fromDate(QDate(2025, 2, 1)));
    for (int id = 1; id <= count; ++id)
        exec(QStringLiteral("INSERT INTO Card (ID, id_Fiz, DateZ) VALUES (%1, 10, %2)").arg(id).arg(day + id));
}

void BrowseFixture::addActs(const QList<std::tuple<int, int, int>> &acts) const
{
    for (const auto &[id, nom, year] : acts) {
        const int day = int(DateSerial::fromDate(QDate(year, 3, 1)));
        exec(QStringLiteral("INSERT INTO AktUcenka (Id, Nom, DateZ) VALUES (%1, %2, %3)").arg(id).arg(nom).arg(day));
    }
}

TFrameM *BrowseFixture::hostFrame(Dataset *dataSet, const QString &windowName)
{
    // There is one host at a time: a further call deletes the earlier window and its frame, so
    // pointers returned before become invalid.
    delete host_;
    host_ = new QWidget;
    host_->setObjectName(windowName);
    host_->resize(700, 400);
    auto *layout = new QVBoxLayout(host_);
    auto *frame = new TFrameM(host_);
    frame->setObjectName(QStringLiteral("FrameM1"));
    frame->setDataSet(dataSet);
    layout->addWidget(frame);
    return frame;
}

ListDialog::ListDialog(const QString &name, Dataset *edited)
{
    setObjectName(name);
    setWindowTitle(QStringLiteral("Запись"));
    _ds->setDataSet(edited);
    ApplicationComponents::add(this);
}

ApartDialog::ApartDialog(const QString &name, Dataset *edited, Dataset *list)
{
    setObjectName(name);
    setWindowTitle(QStringLiteral("Запись"));
    _ds->setDataSet(edited);
    _dsRO->setDataSet(list);
    ApplicationComponents::add(this);
}
