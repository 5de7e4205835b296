#include "DataModuleFixture.h"

#include "Field.h"
#include "Parameter.h"

StandInMainWindow::StandInMainWindow(TDMSprav &module) : module_(module)
{
    cardPane_.setDataSet(module.qCardGrid);
    connect(&cardPane_, &DataSource::dataChange, this, [this] { openCardGoods(); });
    module.setMainWindow(this);
}

void StandInMainWindow::RefreshCardGrid()
{
    calls << "RefreshCardGrid";
    if (!module_.qConst->fieldByName("RefreshCard")->asBoolean())
        return;
    // Both positions are read before the close, because reopening the card list can move it and
    // re-read the goods.
    const QVariant article = module_.qTovarTek->fieldByName("id")->value();
    const QVariant card = module_.qCardGrid->fieldByName("Id")->value();
    module_.qCardGrid->close();
    module_.qCardGrid->open();
    module_.qCardGrid->locate("ID", card);
    module_.qTovarTek->locate("Id", article);
}

void StandInMainWindow::OpenCardGoods()
{
    calls << "OpenCardGoods";
    openCardGoods();
}

void StandInMainWindow::openCardGoods()
{
    Dataset *goods = module_.qTovarTek;
    const QVariant article = goods->isActive() ? goods->fieldByName("Id")->value() : QVariant();
    goods->close();
    goods->paramByName("Id_Card")->setValue(module_.qCardGrid->fieldByName("Id")->asInteger());
    goods->open();
    if (!article.isNull())
        goods->locate("Id", article);
}

DataModuleFixture::DataModuleFixture()
{
    db.fillSmallStore();
    module = std::make_unique<TDMSprav>();
    module->ADOConnection1->open(db.path());
    mainWindow = std::make_unique<StandInMainWindow>(*module);
    for (QObject *component : module->children()) {
        auto *query = qobject_cast<Dataset *>(component);
        if (!query)
            continue;
        // Connected last, so openings during the set-up are not logged. Only the first parameter
        // is shown; a null one gives "qStreet(null)".
        QObject::connect(query, &Dataset::afterOpen, query, [this, query] {
            const QVariant value = query->paramCount() ? query->param(0)->value() : QVariant();
            openings << query->objectName() + (query->paramCount() ? "(" + (value.isNull() ? "null" : value.toString()) + ")" : "");
        });
    }
}

DataModuleFixture::~DataModuleFixture()
{
    // The window goes first, as it refers to the module. Resetting both here keeps openings alive
    // while the queries are torn down.
    mainWindow.reset();
    module.reset();
}
