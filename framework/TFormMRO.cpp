/*
 * Keeps a browsed list and a separate one-record edit query in step around the base dialog. The
 * edit query is reopened on the list's current Id before showing, and the list is reopened on the
 * saved id after a save.
 */
#include "TFormMRO.h"

#include "DataSource.h"
#include "Dataset.h"
#include "Field.h"
#include "Parameter.h"

TFormMRO::TFormMRO(QWidget *parent) : TFormM(parent), _dsRO(new DataSource(this))
{
    _dsRO->setObjectName(QStringLiteral("_dsRO"));
}

Dataset *TFormMRO::listDataSet() const
{
    return _dsRO->dataSet();
}

void TFormMRO::FormShow()
{
    // The record must be loaded first, because the base puts whatever is current into editing.
    if (listIsApart())
        loadEditedRecord();
    TFormM::FormShow();
}

void TFormMRO::_bOKClick()
{
    TFormM::_bOKClick();
    if (result() != Accepted || !listIsApart())
        return;
    // Reopening does not keep the cursor, hence the locate.
    Dataset *list = listDataSet();
    list->close();
    list->open();
    list->locate(QStringLiteral("id"), SavedId);
}

bool TFormMRO::listIsApart() const
{
    return listDataSet() && listDataSet() != _ds->dataSet();
}

// The record under the list's cursor; an empty list gives a null Id and no record.
void TFormMRO::loadEditedRecord()
{
    Dataset *edited = editedDataSet();
    const Dataset *list = listDataSet();
    const Field *id = list->isActive() ? list->findField(QStringLiteral("Id")) : nullptr;
    edited->close();
    edited->paramByName(QStringLiteral("Id"))->setValue(id ? id->value() : QVariant());
    edited->open();
}
