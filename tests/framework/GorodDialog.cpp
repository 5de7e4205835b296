/*
 * Builds a form with a single editor, tied through _ds to the Name column of qGorod, which turns
 * the name into upper case.
 */
#include "GorodDialog.h"

#include "DataSource.h"
#include "Dataset.h"
#include "TwwDBEdit.h"

GorodDialog::GorodDialog(Dataset *qGorod) : Name(new TwwDBEdit(_p1))
{
    setWindowTitle(QStringLiteral("Город"));
    _ds->setDataSet(qGorod);
    Name->setObjectName(QStringLiteral("wwDBEdit1"));
    Name->setDataSource(_ds);
    Name->setDataField(QStringLiteral("Name"));
    Name->setUpperCase(true);
    addField(QStringLiteral("Наименование *"), Name);
}
