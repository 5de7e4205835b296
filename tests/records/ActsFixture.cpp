/*
 * Builds a store without acts or markdowns for tests of the markdown act dialog, and wires the
 * data module, its SQL helper and the dialog to it. Tests add rows by plain SQL, then call
 * openActs() to see them; each post of the edited act is noted in journal.
 */
#include "ActsFixture.h"

#include "Dataset.h"
#include "DateSerial.h"
#include "ProgramClock.h"
#include "TDMSprav.h"
#include "TDmSqlAdd.h"
#include "TfAktUcenka.h"

ActsFixture::ActsFixture()
{
    db.fillSmallStore();
    db.exec(QStringLiteral("DELETE FROM AktUcenka; DELETE FROM DUcenka;"));
    module = add<TDMSprav>("DMSprav");
    module->ADOConnection1->open(db.path());
    sqlAdd = new TDmSqlAdd(module->ADOConnection1);
    sqlAdd->setObjectName(QStringLiteral("DmSqlAdd"));
    ApplicationComponents::add(sqlAdd);
    dialog = add<TfAktUcenka>("fAktUcenka");
    QObject::connect(module->qAktUcenkaEdit, &Dataset::afterPost, module,
                     [this] { journal.append(QStringLiteral("сохранено")); });
}

ActsFixture::~ActsFixture()
{
    // Runs before the members are destroyed, so the components go while the database they use
    // still exists.
    ApplicationComponents::destroyAll();
}

void ActsFixture::addAct(int id, int nom, const QDate &date)
{
    db.exec(QStringLiteral("INSERT INTO AktUcenka (Id, Nom, DateZ) VALUES (%1, %2, %3)")
                .arg(id)
                .arg(nom)
                .arg(DateSerial::fromDate(date)));
}

void ActsFixture::addMarkdown(int id, int article, const QDate &date)
{
    db.exec(QStringLiteral("INSERT INTO DUcenka (ID, ID_Tovar, DateZ, Kol, Cena, Minus) VALUES (%1, %2, %3, 1, 100, 10)")
                .arg(id)
                .arg(article)
                .arg(DateSerial::fromDate(date)));
}

void ActsFixture::openActs()
{
    // Closed first so that the query runs again and picks up rows inserted past the dataset.
    module->qAktUcenka->close();
    module->qAktUcenka->open();
}

int ActsFixture::year(int yearsBack)
{
    return ProgramClock::today().year() - yearsBack;
}
