/*
 * Points the base form's data source at the chosen query and places one edit for its Name field on
 * the form's panel.
 */
#include "TfSprav.h"

#include "DataSource.h"
#include "Dataset.h"
#include "SharedModules.h"
#include "TwwDBEdit.h"

TfSprav::TfSprav(const QString &caption, SharedQuery::Name query, int nameChars, QWidget *parent)
    : TFormM(parent), wwDBEdit1(new TwwDBEdit(_p1))
{
    setWindowTitle(caption);
    _ds->setDataSet(SharedModules::dataset(query));

    wwDBEdit1->setObjectName(QStringLiteral("wwDBEdit1"));
    wwDBEdit1->setDataSource(_ds);
    wwDBEdit1->setDataField(QStringLiteral("Name"));
    wwDBEdit1->setUpperCase(true);
    // With an average character of 7 pixels, 60 characters give a minimum of 420 pixels.
    wwDBEdit1->setMinimumWidth(wwDBEdit1->fontMetrics().averageCharWidth() * nameChars);
    addField(QStringLiteral("Наименование *"), wwDBEdit1);
}
