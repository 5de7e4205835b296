#include "TfAktUcenka.h"

#include "Dataset.h" // before DataSource.h, whose Field.h needs it whole
#include "DataSource.h"
#include "SharedModules.h"

TfAktUcenka::TfAktUcenka(QWidget *parent) : TFormMRODocY(parent)
{
    setWindowTitle(QStringLiteral("АКТ об уценке"));
    _ds->setDataSet(SharedModules::dataset(SharedQuery::qAktUcenkaEdit));
    _dsRO->setDataSet(SharedModules::dataset(SharedQuery::qAktUcenka));
}
