#pragma once

#include "ApplicationComponents.h"
#include "TestDatabase.h"

#include <QDate>
#include <QStringList>

class TDMSprav;
class TDmSqlAdd;
class TfAktUcenka;

// The small store without acts or markdowns, opened by the shared data module and the
// scratch-query module, registered by name with the act dialog fAktUcenka as the
// start-up registers them. journal collects what the user is told (message box texts,
// through Modals::journalInto) and "сохранено" at every save of an act. Everything registered
// goes when the fixture does.
class ActsFixture
{
public:
    ActsFixture();
    ~ActsFixture();
    ActsFixture(const ActsFixture &) = delete;
    ActsFixture &operator=(const ActsFixture &) = delete;

    template<class T>
    T *add(const char *name)
    {
        auto *component = new T;
        component->setObjectName(QLatin1String(name));
        ApplicationComponents::add(component);
        return component;
    }

    void addAct(int id, int nom, const QDate &date);
    // A markdown of an article of the small store (1 "ЧАСЫ", 2 "ШУБА", 3 "ВАЗА").
    void addMarkdown(int id, int article, const QDate &date);
    // Reads the acts into the act list afresh.
    void openActs();

    // This year, or so many years back.
    static int year(int yearsBack = 0);

    TestDatabase db;
    TDMSprav *module;
    TDmSqlAdd *sqlAdd;
    TfAktUcenka *dialog;
    QStringList journal;
};
