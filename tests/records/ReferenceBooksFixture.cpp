/*
 * Opens the filled store with the reference-book windows registered by name, then reads every
 * query through ReopenAllQueries. Failures of that reading go to the journal through a reporter
 * that points back at the fixture, so it is set before the reading and removed before the fixture
 * goes. The helpers read names from a dataset and refresh it after a direct change to the
 * database.
 */
#include "ReferenceBooksFixture.h"

#include "Dataset.h"
#include "Field.h"
#include "ReopenAllQueries.h"
#include "TDMSprav.h"
#include "TDmSqlAdd.h"
#include "TfAdress.h"
#include "TfConst.h"
#include "TfEdIzm.h"
#include "TfEdIzmList.h"
#include "TfFiz.h"
#include "TfFizList.h"
#include "TfGorod.h"
#include "TfKem.h"
#include "TfKemList.h"
#include "TfPredmet.h"
#include "TfPredmetList.h"
#include "TfProiz.h"
#include "TfProizList.h"
#include "TfStreet.h"

ReferenceBooksFixture::ReferenceBooksFixture()
{
    db.fillSmallStore();
    module = add<TDMSprav>("DMSprav");
    module->ADOConnection1->open(db.path());
    auto *sqlAdd = new TDmSqlAdd(module->ADOConnection1);
    sqlAdd->setObjectName(QStringLiteral("DmSqlAdd"));
    ApplicationComponents::add(sqlAdd);

    fFiz = add<TfFiz>("fFiz");
    fFizList = add<TfFizList>("fFizList");
    add<TfGorod>("fGorod");
    fStreet = add<TfStreet>("fStreet");
    fConst = add<TfConst>("fConst");
    fAdress = add<TfAdress>("fAdress");
    add<TfPredmetList>("fPredmetList");
    add<TfPredmet>("fPredmet");
    add<TfEdIzmList>("fEdIzmList");
    add<TfEdIzm>("fEdIzm");
    add<TfKemList>("fKemList");
    add<TfKem>("fKem");
    add<TfProizList>("fProizList");
    add<TfProiz>("fProiz");

    setReopenFailureReporter([this](const QString &text) { journal.append(text); });
    ReopenAllQueries();
}

ReferenceBooksFixture::~ReferenceBooksFixture()
{
    // The reporter captures this, so it must not stay installed after the fixture. The components
    // go next, while db is still alive.
    setReopenFailureReporter(nullptr);
    ApplicationComponents::destroyAll();
}

QStringList ReferenceBooksFixture::names(const Dataset *dataSet)
{
    QStringList found;
    const Field *name = dataSet->fieldByName(QStringLiteral("Name"));
    for (int row = 0; row < dataSet->recordCount(); ++row)
        found << name->valueAt(row).toString();
    return found;
}

void ReferenceBooksFixture::reopen(Dataset *dataSet)
{
    dataSet->close();
    dataSet->open();
}

void ReferenceBooksFixture::setConstant(const QString &column, const QVariant &value)
{
    // The value enters the statement as plain text without quotes, so 5 gives "= 5" and a null
    // variant gives "= NULL"; a text value has to bring its own quotes.
    db.exec(QStringLiteral("UPDATE Const SET %1 = %2").arg(column, value.isNull() ? QStringLiteral("NULL") : value.toString()));
    reopen(module->qConst);
}
