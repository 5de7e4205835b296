// The start-up wiring on the demo store: every window and data module that the program
// creates finds the queries it shows and edits, and the shared module has every query
// that the windows can name.
#include "ApplicationComponents.h"
#include "Connection.h"
#include "DataSource.h"
#include "DatabaseFactory.h"
#include "Dataset.h"
#include "DemoStoreGenerator.h"
#include "ProgramValues.h"
#include "ProgramWindows.h"
#include "ReopenAllQueries.h"
#include "SharedModules.h"
#include "SqliteHandle.h"
#include "TDMSprav.h"
#include "TFrameM.h"
#include "TIniFile.h"
#include "TwwDBLookupCombo.h"
#include "VelmarTestMain.h"

#include <QTemporaryDir>

namespace {

const int lastDay = 46357; // 30 November 2026

// The generic record dialogs are bases that the business dialogs build on; the
// instances created at start-up stand for them and are bound to no query.
const QStringList unboundBases = {"FormM", "FormMRO", "FormMRODocY"};
// Every record dialog keeps two hidden combos as templates of its not-in-list handlers.
const QStringList handlerTemplates = {"_lcInsert", "_lcNotAccept"};

// A query the shared module owns, or one the window keeps for itself.
bool boundWell(const Dataset *query, const QObject *window)
{
    if (!query)
        return false;
    for (const QObject *owner = query->parent(); owner; owner = owner->parent()) {
        if (owner == DMSprav || owner == window)
            return true;
    }
    return false;
}

QString pathOf(const QObject *control, const QObject *window)
{
    QStringList names;
    for (const QObject *at = control; at && at != window; at = at->parent())
        names.prepend(at->objectName().isEmpty() ? QLatin1String(at->metaObject()->className()) : at->objectName());
    return window->objectName() + QLatin1Char('.') + names.join(QLatin1Char('.'));
}

} // namespace

class tst_ProgramWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void everyNamedQueryIsTheModulesOwn();
    void everyWindowHasItsDatasets_data();
    void everyWindowHasItsDatasets();

private:
    QTemporaryDir folder_;
    QStringList reopenFailures_;
};

void tst_ProgramWindows::initTestCase()
{
    QVERIFY(folder_.isValid());
    const QString store = folder_.filePath(QStringLiteral("Velmar.db"));
    DatabaseFactory::createEmpty(store);
    {
        SqliteHandle db(store, false);
        DemoStoreGenerator(db, 1).generate(DemoStoreSize::small(), lastDay);
    }
    Folders = ProgramFolders::portable(folder_.path());
    IniFile = std::make_unique<TIniFile>(folder_.filePath(QStringLiteral("Velmar.ini")));

    ProgramWindows::createAll();
    QVERIFY(DMSprav);
    DMSprav->ADOConnection1->open(store);
    setReopenFailureReporter([this](const QString &text) { reopenFailures_ << text; });
    ReopenAllQueries();
}

void tst_ProgramWindows::cleanupTestCase()
{
    setReopenFailureReporter({});
    ApplicationComponents::destroyAll();
    IniFile.reset();
    Folders = ProgramFolders();
}

// The table of names and the module agree both ways, and every query opens on the store.
void tst_ProgramWindows::everyNamedQueryIsTheModulesOwn()
{
    QCOMPARE(reopenFailures_, QStringList());
    const QList<Dataset *> owned = DMSprav->findChildren<Dataset *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(owned.size(), SharedQuery::all().size());
    for (SharedQuery::Name name : SharedQuery::all()) {
        Dataset *query = SharedModules::dataset(name);
        QVERIFY2(query, qPrintable(SharedQuery::name(name)));
        QCOMPARE(query->parent(), DMSprav);
        QCOMPARE(query->objectName(), SharedQuery::name(name));
        QVERIFY2(query->isActive(), qPrintable(SharedQuery::name(name)));
    }
}

void tst_ProgramWindows::everyWindowHasItsDatasets_data()
{
    QTest::addColumn<QString>("window");
    for (const QObject *component : ApplicationComponents::all()) {
        if (!unboundBases.contains(component->objectName()))
            QTest::newRow(qPrintable(component->objectName())) << component->objectName();
    }
}

// Every data source, list and lookup combo of the window is bound, to a query of the
// shared module or one of the window's own.
void tst_ProgramWindows::everyWindowHasItsDatasets()
{
    QFETCH(QString, window);
    const QObject *component = ApplicationComponents::find(window);
    QVERIFY(component);

    QStringList unbound;
    for (const DataSource *source : component->findChildren<DataSource *>()) {
        if (!boundWell(source->dataSet(), component))
            unbound << pathOf(source, component);
    }
    for (const TFrameM *list : component->findChildren<TFrameM *>()) {
        if (!boundWell(list->dataSet(), component))
            unbound << pathOf(list, component);
    }
    for (const TwwDBLookupCombo *combo : component->findChildren<TwwDBLookupCombo *>()) {
        if (!handlerTemplates.contains(combo->objectName()) && !boundWell(combo->lookupTable(), component))
            unbound << pathOf(combo, component);
    }
    QVERIFY2(unbound.isEmpty(), qPrintable(unbound.join(QStringLiteral(", "))));
}

VELMAR_TEST_MAIN(tst_ProgramWindows)
#include "tst_ProgramWindows.moc"
