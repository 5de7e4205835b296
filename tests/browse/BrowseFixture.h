#pragma once

#include "PgTestDatabase.h"
#include "ProgramFolders.h"
#include "TFormMRO.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

class Dataset;
class TDMSprav;
class TDmSqlAdd;
class TFrameM;

// A small store for the list tests: a fresh database in a temporary program folder (or,
// in a test's copy on the server, PgTestDatabase::serverChosen, a database of its own
// there), the shared data modules on it, and host windows with a frame.
class BrowseFixture
{
public:
    BrowseFixture();
    ~BrowseFixture();

    QString appDir() const { return dir_.path(); }
    TDMSprav *dm() const { return dm_; }
    void exec(const QString &sql) const;
    void execAll(const QStringList &statements) const;

    // Cities 1 МОСКВА, 2 ТВЕРЬ, 3 КЛИН (the list orders them by name); a person in МОСКВА.
    void addCities() const;
    // Persons, and cards 1..count of the first of them.
    void addCards(int count) const;
    // Markdown acts (Id, Nom, year) dated 1 March of their year.
    void addActs(const QList<std::tuple<int, int, int>> &acts) const;

    // A window named windowName holding a frame named FrameM1 on dataSet.
    TFrameM *hostFrame(Dataset *dataSet, const QString &windowName = QStringLiteral("fHost"));
    QWidget *host() const { return host_; }

private:
    QTemporaryDir dir_;
    std::unique_ptr<PgTestDatabase> server_;
    ProgramFolders savedFolders_;
    TDMSprav *dm_ = nullptr;
    TDmSqlAdd *sqlAdd_ = nullptr;
    QWidget *host_ = nullptr;
};

// Record dialogs for the tests, created with new: the program's components own them.
// One edits the list itself, the other a one-record query beside its list.
class ListDialog : public TFormM
{
    Q_OBJECT

public:
    ListDialog(const QString &name, Dataset *edited);
};

class ApartDialog : public TFormMRO
{
    Q_OBJECT

public:
    ApartDialog(const QString &name, Dataset *edited, Dataset *list);
};
