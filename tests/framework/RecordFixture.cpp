/*
 * Fills a small database, registers two owner objects under the names the dialogs look up, and
 * gives them their queries. Queries without a parameter are opened at once; qCard stays closed
 * because it needs an Id, and Query1 because it has no SQL yet. The datasets use the connection
 * inside db, so the destructor removes the owners in its body, before the member db goes.
 */
#include "RecordFixture.h"

RecordFixture::RecordFixture() : DMSprav(new QObject), DmSqlAdd(new QObject)
{
    db.fillSmallStore();
    DMSprav->setObjectName(QStringLiteral("DMSprav"));
    DmSqlAdd->setObjectName(QStringLiteral("DmSqlAdd"));
    ApplicationComponents::add(DMSprav);
    ApplicationComponents::add(DmSqlAdd);

    qConst = query("qConst", {"Select *", "From Const"});
    qGorod = query("qGorod", {"Select * ", "From Gorod", "Order By Name"});
    qKem = query("qKem", {"Select *", "from Kem", "Order By Name"});
    qFiz = query("qFiz", {"Select * ", "From Fiz", "Order By Name"});
    qCard = query("qCard", {"Select *", "from Card", "Where Id=:Id"});
    qCardGrid = query("qCardGrid", {"Select *", "from Card", "Order By ID"});
    Query1 = new Dataset(&db.connection(), DmSqlAdd);
    Query1->setObjectName(QStringLiteral("Query1"));
    for (Dataset *open : {qConst, qGorod, qKem, qFiz, qCardGrid})
        open->open();
}

RecordFixture::~RecordFixture()
{
    ApplicationComponents::destroyAll();
}

void RecordFixture::setConstSql(const QStringList &lines)
{
    qConst->setSql(lines);
    qConst->open();
}

Dataset *RecordFixture::query(const char *name, const QStringList &sql)
{
    auto *dataSet = new Dataset(&db.connection(), DMSprav);
    dataSet->setObjectName(QLatin1String(name));
    dataSet->setSql(sql);
    return dataSet;
}
