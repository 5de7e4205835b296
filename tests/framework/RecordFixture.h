#pragma once

#include "ApplicationComponents.h"
#include "Dataset.h"
#include "TestDatabase.h"

#include <QObject>

// A small store with stand-ins for the shared modules, registered by name as the
// start-up registers them: "DMSprav" with the queries the test dialogs edit and the
// constants row qConst, "DmSqlAdd" with the scratch query Query1. Dialogs added through
// add() are found by name as well. Everything registered goes when the fixture does.
class RecordFixture
{
public:
    RecordFixture();
    ~RecordFixture();
    RecordFixture(const RecordFixture &) = delete;
    RecordFixture &operator=(const RecordFixture &) = delete;

    template<class T, class... Args>
    T *add(const char *name, Args &&...args)
    {
        auto *component = new T(std::forward<Args>(args)...);
        component->setObjectName(QLatin1String(name));
        ApplicationComponents::add(component);
        return component;
    }

    // Replaces the SQL of qConst and opens it again (extra default columns for a test).
    void setConstSql(const QStringList &lines);
    // The first column of the first row, through the fixture's own connection.
    QVariant scalar(const QString &sql) { return db.scalar(sql); }

    TestDatabase db;
    QObject *DMSprav;
    Dataset *qConst;
    Dataset *qGorod;
    Dataset *qKem;
    Dataset *qFiz;
    Dataset *qCard;
    Dataset *qCardGrid;
    QObject *DmSqlAdd;
    Dataset *Query1;

private:
    Dataset *query(const char *name, const QStringList &sql);
};
