#pragma once

#include "ApplicationComponents.h"
#include "TestDatabase.h"

#include <QStringList>

class TDMSprav;
class TDmSqlAdd;
class TfDProdano;
class TfDUcenka;
class TfDVozvrat;
class TfTovar;

// The small store opened by the shared data module and the scratch-query module, with
// the goods and movement dialogs and the nomenclature and manufacturer dialogs
// registered by name as the start-up registers them, and card 1 current. Its goods:
//   1 ЧАСЫ  KolTek 2, CenaTek 90: 5 received at 100, 2 sold, 1 returned, marked down by 10
//   2 ШУБА  KolTek 1, CenaTek 5000
//   4 ВАЗА  KolTek 3, CenaTek 100,03: received at 100,10, marked down by 0,05 and 0,02
//   5 ШУБА  KolTek 0, CenaTek 50: the one received is sold
// Card 2 has article 3; card 3 has no goods. journal collects what the user is told
// (through Modals::journalInto) and "сохранено" whenever an article or a movement is posted.
class GoodsFixture
{
public:
    GoodsFixture();
    ~GoodsFixture();
    GoodsFixture(const GoodsFixture &) = delete;
    GoodsFixture &operator=(const GoodsFixture &) = delete;

    // The card list on the card and its goods read, as the main window does.
    void showCard(int card);
    // The goods on the article; the data module reads its movements.
    void showArticle(int article);

    TestDatabase db;
    TDMSprav *module;
    TDmSqlAdd *sqlAdd;
    TfTovar *fTovar;
    TfDProdano *fDProdano;
    TfDVozvrat *fDVozvrat;
    TfDUcenka *fDUcenka;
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
