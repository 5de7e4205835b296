/*
 * Builds the goods store in one pass: rows into the database, then the data module on that file,
 * the dialogs by name, the queries, the journal and finally card 1 with its article 1. showArticle
 * looks only among the goods that showCard has read, so the card comes first.
 */
#include "GoodsFixture.h"

#include "Dataset.h"
#include "Parameter.h"
#include "TDMSprav.h"
#include "TDmSqlAdd.h"
#include "TfDProdano.h"
#include "TfDUcenka.h"
#include "TfDVozvrat.h"
#include "TfPredmet.h"
#include "TfProiz.h"
#include "TfTovar.h"

GoodsFixture::GoodsFixture()
{
    db.fillSmallStore();
    // Each markdown row holds the price before it: article 4 goes 100.10 - 0.05 = 100.05, then
    // 100.05 - 0.02 = 100.03.
    db.exec(QStringLiteral(R"(
        INSERT INTO Tovar (Id, Id_Card, Id_Predmet, Opis, Art, ID_EdIzm, Kol1, Cena1, Procent) VALUES
            (4, 1, 2, 'ГРАНЁНАЯ', 'A-4', 1, 3, 100.10, 20),
            (5, 1, 1, 'КРОЛИК', 'A-5', 1, 1, 50, 20);
        INSERT INTO DUcenka (ID, ID_Tovar, DateZ, Kol, Cena, Minus) VALUES
            (2, 4, 45060, 3, 100.10, 0.05), (3, 4, 45070, 3, 100.05, 0.02);
        INSERT INTO DProdano (ID, ID_Tovar, DateZ, Kol, Cena) VALUES (2, 5, 45080, 1, 50);
    )"));
    module = add<TDMSprav>("DMSprav");
    module->ADOConnection1->open(db.path());
    // Made by hand because its constructor takes the connection, while add() creates components
    // without arguments.
    sqlAdd = new TDmSqlAdd(module->ADOConnection1);
    sqlAdd->setObjectName(QStringLiteral("DmSqlAdd"));
    ApplicationComponents::add(sqlAdd);
    add<TfPredmet>("fPredmet");
    add<TfProiz>("fProiz");
    fTovar = add<TfTovar>("fTovar");
    fDProdano = add<TfDProdano>("fDProdano");
    fDVozvrat = add<TfDVozvrat>("fDVozvrat");
    fDUcenka = add<TfDUcenka>("fDUcenka");

    for (Dataset *query : {module->qConst, module->qPredmet, module->qProiz, module->qEdIzm, module->qCardGrid})
        query->open();
    for (Dataset *posted : {module->qTovar, module->qDProdano, module->qDVozvrat, module->qDUcenka})
        QObject::connect(posted, &Dataset::afterPost, module, [this] { journal.append(QStringLiteral("сохранено")); });
    showCard(1);
    showArticle(1);
}

GoodsFixture::~GoodsFixture()
{
    // Runs before the members are destroyed, so the components go while db and journal still
    // exist.
    ApplicationComponents::destroyAll();
}

void GoodsFixture::showCard(int card)
{
    module->qCardGrid->locate(QStringLiteral("ID"), card);
    Dataset *goods = module->qTovarTek;
    // Closed and opened again so that the query runs with the new card number.
    goods->close();
    goods->paramByName(QStringLiteral("Id_Card"))->setValue(card);
    goods->open();
}

void GoodsFixture::showArticle(int article)
{
    module->qTovarTek->locate(QStringLiteral("Id"), article);
}
