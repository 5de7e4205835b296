#pragma once

#include "Dataset.h"

#include <QObject>

class Connection;

// The scratch-query module "DmSqlAdd": one query, Query1, on the shared connection, for
// one-off statements. Every user closes it, replaces its SQL with the lines of one
// statement (values written into the text), then opens it and reads its single row,
// or executes it; it is never held between two user actions.
class TDmSqlAdd : public QObject
{
    Q_OBJECT

public:
    // On DMSprav's ADOConnection1 when the shared module exists.
    explicit TDmSqlAdd(QObject *parent = nullptr);
    explicit TDmSqlAdd(Connection *connection, QObject *parent = nullptr);
    ~TDmSqlAdd() override;

    Dataset *Query1;
};

// The module created at start-up (null before and after).
extern TDmSqlAdd *DmSqlAdd;
