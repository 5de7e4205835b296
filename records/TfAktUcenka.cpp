/*
 * Points the inherited number and date dialog at its two data sets; the base classes bring the
 * controls and checks.
 */
#include "TfAktUcenka.h"

#include "DataSource.h"
#include "Dataset.h"
#include "SharedModules.h"

TfAktUcenka::TfAktUcenka(QWidget *parent) : TFormMRODocY(parent)
{
    setWindowTitle(QStringLiteral("АКТ об уценке"));
    _ds->setDataSet(SharedModules::dataset(SharedQuery::qAktUcenkaEdit));
    _dsRO->setDataSet(SharedModules::dataset(SharedQuery::qAktUcenka));
}
