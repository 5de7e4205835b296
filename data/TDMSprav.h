#pragma once

#include "Connection.h"
#include "DataSource.h"
#include "Dataset.h"
#include "SharedQuery.h"

#include <QObject>
#include <QPointer>

class Field;
class MainWindowLink;

// The shared data module "DMSprav": the program's one connection and every long-lived
// query, chained master to detail. The current city selects its streets, the current
// article its sales, returns and markdowns; after a movement or an article is saved or
// deleted the module calls back into the main window. Its components are its children,
// in the order that ReopenAllQueries walks: dsGorod, dsTovarTek, ADOConnection1, then
// the nineteen queries.
class TDMSprav : public QObject
{
    Q_OBJECT

public:
    explicit TDMSprav(QObject *parent = nullptr);
    ~TDMSprav() override;

    DataSource *dsGorod;
    DataSource *dsTovarTek;
    Connection *ADOConnection1;
    Dataset *qFiz;
    Dataset *qStreetAll;
    Dataset *qPredmet;
    Dataset *qCard;
    Dataset *qStreet;
    Dataset *qGorod;
    Dataset *qKem;
    Dataset *qEdIzm;
    Dataset *qDUcenka;
    Dataset *qDVozvrat;
    Dataset *qTovar;
    Dataset *qTovarTek;
    Dataset *qConst;
    Dataset *qDProdano;
    Dataset *qCardGrid;
    Dataset *qAktUcenka;
    Dataset *qProiz;
    Dataset *qReferences;
    Dataset *qAktUcenkaEdit;

    // A component by its name, without regard to case; null when there is none.
    QObject *findComponent(const QString &name) const;
    Dataset *findDataset(const QString &name) const;
    Dataset *dataset(SharedQuery::Name query) const;

    // Without a main window the calls into it do nothing.
    void setMainWindow(MainWindowLink *mainWindow);
    MainWindowLink *mainWindow() const;

public slots:
    void qStreetAfterOpen(Dataset *dataSet);
    void qStreetAfterInsert(Dataset *dataSet);
    void dsGorodDataChange(Field *field);
    void dsTovarTekDataChange(Field *field);
    void qDProdanoAfterInsert(Dataset *dataSet);
    void qDProdanoAfterPost(Dataset *dataSet);
    void qTovarAfterPost(Dataset *dataSet);

private:
    Dataset *makeQuery(SharedQuery::Name name, const QStringList &sql);
    void declareParameters();
    void declarePersonFields();
    void declareMovementFields();
    void declareCardGridFields();
    void connectHandlers();
    static QVariant currentValue(const Dataset *dataSet, const QString &fieldName);

    MainWindowLink *mainWindow_ = nullptr;
    QPointer<QObject> mainWindowObject_; // to notice a main window that is gone
    bool mainWindowIsObject_ = false;
};

// The module created at start-up (null before and after).
extern TDMSprav *DMSprav;
