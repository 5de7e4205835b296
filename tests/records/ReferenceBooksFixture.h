#pragma once

#include "ApplicationComponents.h"
#include "TestDatabase.h"

#include <QStringList>
#include <QVariant>

class Dataset;
class TDMSprav;
class TfAdress;
class TfConst;
class TfFiz;
class TfFizList;
class TfStreet;

// The small store opened by the shared data module and the scratch-query module, with
// every reference-book window and the constants dialog registered by name as the
// start-up registers them, and every query read as the start-up reads them. journal
// collects what the user is told (through Modals::journalInto). Everything registered goes when
// the fixture does.
//
// The cities by name: АБАКАН (2, no streets), ВЕЛИКИЙ УСТЮГ ВОЛОГОДСКОЙ ОБЛАСТИ (3,
// street ЛЕНИНА), ЯРОСЛАВЛЬ (1, streets КИРОВА and СОВЕТСКАЯ). Person 1 lives in
// Yaroslavl, person 2 in Veliky Ustyug.
class ReferenceBooksFixture
{
public:
    ReferenceBooksFixture();
    ~ReferenceBooksFixture();
    ReferenceBooksFixture(const ReferenceBooksFixture &) = delete;
    ReferenceBooksFixture &operator=(const ReferenceBooksFixture &) = delete;

    // The names of a dataset's records, in its order.
    static QStringList names(const Dataset *dataSet);
    // Reads a dataset afresh, as after a change behind its back.
    static void reopen(Dataset *dataSet);

    // Sets one column of the constants row and reads the constants afresh.
    void setConstant(const QString &column, const QVariant &value);

    TestDatabase db;
    TDMSprav *module;
    TfFiz *fFiz;
    TfFizList *fFizList;
    TfStreet *fStreet;
    TfConst *fConst;
    TfAdress *fAdress;
    QStringList journal;

private:
    template<class T>
    T *add(const char *name)
    {
        auto *component = new T;
        component->setObjectName(QLatin1String(name));
        ApplicationComponents::add(component);
        return component;
    }
};
