#pragma once

#include "DesignerSources.h"

class Dataset;
class TDMSprav;

// What the designer offers the card list's templates: the five data sources of the main
// window (dsCard, dsDProdano, dsDVozvrat, dsDUcenka, dsCenniki) and the current card, its
// consignor and the store's constants, each with its fields under Russian labels: the
// field's own display label where the data module declares one, else the caption the
// main window's grids give the column.
class CardTemplateSources
{
public:
    static DesignerSources build(TDMSprav *module, Dataset *priceTags);

private:
    static DesignerSources::Source source(const char *alias, const QString &caption, const Dataset *dataSet,
                                          bool forBands);
    static QString label(const QString &alias, const QString &field, const QString &declared);
};
