/*
 * Sets up one scratch query and publishes its module through a global pointer.
 */
#include "TDmSqlAdd.h"

#include "TDMSprav.h"

TDmSqlAdd *DmSqlAdd = nullptr;

TDmSqlAdd::TDmSqlAdd(QObject *parent) : TDmSqlAdd(DMSprav ? DMSprav->ADOConnection1 : nullptr, parent) {}

TDmSqlAdd::TDmSqlAdd(Connection *connection, QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DmSqlAdd"));
    Query1 = new Dataset(connection, this);
    Query1->setObjectName(QStringLiteral("Query1"));
    DmSqlAdd = this;
}

TDmSqlAdd::~TDmSqlAdd()
{
    // A newer instance may have taken the pointer over; it is left alone then.
    if (DmSqlAdd == this)
        DmSqlAdd = nullptr;
}
