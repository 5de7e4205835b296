/*
 * Sets up a complete program environment in a temporary directory: a home, a program folder with
 * templates and a generated database, opened through a TDMSprav that is registered with
 * ApplicationComponents. The constructor sets the folders first, then fills the database, then
 * opens it. makeReturnCurrent and markdownActList afterwards move the module's shared queries to a
 * suitable record, so a report run after them works on that record.
 */
#include "DemoActsFixture.h"

#include "ApplicationComponents.h"
#include "DatabaseFactory.h"
#include "Dataset.h"
#include "DateSerial.h"
#include "DemoStoreGenerator.h"
#include "Field.h"
#include "Parameter.h"
#include "ProgramValues.h"
#include "SqliteHandle.h"
#include "TDMSprav.h"
#include "TfAktUcenkaList.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

const QDate DemoActsFixture::lastDay(2026, 12, 1);

DemoActsFixture::DemoActsFixture()
{
    // Set before anything else runs, because documents() expects the workbooks below this home. It
    // changes the environment of the whole process.
    qputenv("HOME", QDir(dir_.path()).filePath(QStringLiteral("home")).toUtf8());
    // The program's folder holds the shipped templates; the lists write their layout
    // files there as well.
    const QString program = QDir(dir_.path()).filePath(QStringLiteral("program"));
    QDir().mkpath(program + QStringLiteral("/xlReports"));
    for (const QString &name : QDir(QStringLiteral(VELMAR_DIST_DIR "/xlReports")).entryList(QDir::Files))
        QFile::copy(QStringLiteral(VELMAR_DIST_DIR "/xlReports/") + name, program + QStringLiteral("/xlReports/") + name);
    Folders = ProgramFolders::portable(program);
    database_ = QDir(dir_.path()).filePath(QStringLiteral("demo.db"));
    DatabaseFactory::createEmpty(database_);
    {
        // The inner block closes this handle before the module opens the same file.
        SqliteHandle db(database_, false);
        DemoStoreGenerator(db, 1).generate(DemoStoreSize::small(), int(DateSerial::fromDate(lastDay)));
    }
    module_ = new TDMSprav;
    module_->setObjectName(QStringLiteral("DMSprav"));
    ApplicationComponents::add(module_);
    module_->ADOConnection1->open(database_);
    query("qConst")->open();
}

DemoActsFixture::~DemoActsFixture()
{
    // Runs while dir_ still exists, since members are destroyed after this body; the module is
    // gone before its database file is removed.
    ApplicationComponents::destroyAll();
}

Dataset *DemoActsFixture::query(const char *name) const
{
    return module_->findDataset(QLatin1String(name));
}

// Reads the first field of the first row without asking whether there is one. Aggregates such as
// Min suit it, as they return a row even when nothing matches.
QVariant DemoActsFixture::scalar(const QString &sql) const
{
    Dataset dataSet(module_->ADOConnection1);
    dataSet.setSql({sql});
    dataSet.open();
    return dataSet.field(0)->value();
}

QString DemoActsFixture::documents() const
{
    return QDir(dir_.path()).filePath(QStringLiteral("home/Documents/Велмар"));
}

void DemoActsFixture::makeReturnCurrent()
{
    const QVariant card = scalar(QStringLiteral("SELECT Min(Id_Card) FROM Tovar"));
    const QVariant article = scalar(QStringLiteral("SELECT Min(Id) FROM Tovar WHERE Id_Card = %1").arg(card.toInt()));
    {
        SqliteHandle db(database_, false);
        // The fixed ID lets the method be called again: the earlier return is replaced instead of
        // colliding.
        db.exec(QStringLiteral("DELETE FROM DVozvrat WHERE ID = 900000"));
        db.exec(QStringLiteral("INSERT INTO DVozvrat (ID, ID_Tovar, DateZ, Kol, Cena, NomAkt) "
                               "VALUES (900000, %1, %2, 3, 150, 77)")
                    .arg(article.toInt())
                    .arg(DateSerial::fromDate(lastDay)));
    }
    Dataset *cards = query("qCardGrid");
    cards->close();
    cards->open();
    // Closed and reopened so that the new card parameter takes effect.
    Dataset *goods = query("qTovarTek");
    goods->close();
    goods->paramByName(QStringLiteral("Id_Card"))->setValue(card);
    goods->open();
    // The search goes from card to article to return and stops at the first miss. Throwing here
    // keeps a report from being made for some other return.
    if (!cards->locate(QStringLiteral("ID"), card) || !goods->locate(QStringLiteral("Id"), article)
        || !query("qDVozvrat")->locate(QStringLiteral("ID"), 900000))
        throw std::runtime_error("the demo return is not current");
}

// ApplicationComponents owns the list, so the caller must not delete it.
TfAktUcenkaList *DemoActsFixture::markdownActList()
{
    auto *list = new TfAktUcenkaList;
    list->setObjectName(QStringLiteral("fAktUcenkaList"));
    ApplicationComponents::add(list);
    Dataset *acts = query("qAktUcenka");
    acts->open();
    // The body is empty because the header does the work: it steps back from the last act until
    // spAktUcenka shows two rows or the beginning is reached.
    for (acts->last(); !acts->bof() && list->spAktUcenka->recordCount() < 2; acts->prior()) {
    }
    return list;
}
