#pragma once

#include "DataSource.h"
#include "Dataset.h"
#include "Field.h"
#include "MainWindowLink.h"
#include "Parameter.h"
#include "TDMSprav.h"

#include <QObject>

// The main window's part of the card list, for the benchmarks: a move reads the card's
// goods again keeping the current article (and the goods pane the movements of the
// article); after a save the card's row is read again in place.
class CardPanes : public QObject, public MainWindowLink
{
public:
    explicit CardPanes(TDMSprav &module) : module_(module) {}

    // From now on a move in the card list opens the card's panes.
    void follow()
    {
        source_.setDataSet(module_.qCardGrid);
        connect(&source_, &DataSource::dataChange, this, [this] { OpenCardGoods(); });
        module_.setMainWindow(this);
    }

    void RefreshCardGrid() override { module_.qCardGrid->refreshCurrentRow(QStringLiteral("ID")); }

    void OpenCardGoods() override
    {
        Dataset *goods = module_.qTovarTek;
        const QVariant article = goods->isActive() && !goods->isEmpty() ? goods->fieldByName("Id")->value() : QVariant();
        goods->close();
        goods->paramByName("Id_Card")->setValue(module_.qCardGrid->fieldByName("Id")->asInteger());
        goods->open();
        if (!article.isNull())
            goods->locate("Id", article);
    }

private:
    TDMSprav &module_;
    DataSource source_;
};
