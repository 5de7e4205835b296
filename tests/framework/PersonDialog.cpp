/*
 * Lays out a person's form: name, birth date, city, issuer and flat are bound through _ds to
 * columns of qFiz. The city and issuer editors also take their choices from qGorod and qKem.
 */
#include "PersonDialog.h"

#include "DataSource.h"
#include "Dataset.h"
#include "TwwDBDateTimePicker.h"
#include "TwwDBEdit.h"
#include "TwwDBLookupCombo.h"
#include "TwwDBSpinEdit.h"

PersonDialog::PersonDialog(Dataset *qFiz, Dataset *qGorod, Dataset *qKem)
    : Name(new TwwDBEdit(_p1)),
      DR(new TwwDBDateTimePicker(_p1)),
      Gorod(new TwwDBLookupCombo(_p1)),
      Kem(new TwwDBLookupCombo(_p1)),
      Kv(new TwwDBSpinEdit(_p1))
{
    setWindowTitle(QStringLiteral("Физическое лицо"));
    _ds->setDataSet(qFiz);

    Name->setDataSource(_ds);
    Name->setDataField(QStringLiteral("Name"));
    Name->setUpperCase(true);
    addField(QStringLiteral("Фамилия Имя Отчество *"), Name);

    DR->setObjectName(QStringLiteral("DR"));
    DR->setDataSource(_ds);
    DR->setDataField(QStringLiteral("DR"));
    addField(QStringLiteral("Дата рождения *"), DR);

    Gorod->setObjectName(QStringLiteral("Gorod"));
    Gorod->setDataSource(_ds);
    Gorod->setDataField(QStringLiteral("ID_Gorod"));
    // The list shows city names from qGorod, while the person's record is edited through ID_Gorod.
    Gorod->setLookupTable(qGorod);
    Gorod->addColumn(QStringLiteral("Name"), 40, QStringLiteral("Город"));
    Gorod->setUpperCase(true);
    Gorod->setOnNotInList(_lcInsert->onNotInList());
    // The label is kept as well, so that it can be reached after construction.
    GorodLabel = addField(QStringLiteral("Город *"), Gorod);

    Kem->setObjectName(QStringLiteral("Kem"));
    Kem->setDataSource(_ds);
    Kem->setDataField(QStringLiteral("Id_Kem"));
    Kem->setLookupTable(qKem);
    Kem->addColumn(QStringLiteral("Name"), 40);
    // Names missing from the list go to the form's own _lcNotAcceptNotInList here, whereas the
    // city editor hands them to the handler from _lcInsert.
    Kem->setOnNotInList(NotInListHandler::of<&TFormM::_lcNotAcceptNotInList>(this));
    addField(QStringLiteral("Кем выдан"), Kem);

    Kv->setDataSource(_ds);
    Kv->setDataField(QStringLiteral("Kv"));
    addField(QStringLiteral("Квартира"), Kv);
}
