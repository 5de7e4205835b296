/*
 * Lays out an editing form for one card, with its number, date and person bound through _ds to
 * qCard, while _dsRO serves the list from qCardGrid.
 */
#include "CardDialog.h"

#include "DataSource.h"
#include "Dataset.h"
#include "TwwDBDateTimePicker.h"
#include "TwwDBLookupCombo.h"
#include "TwwDBSpinEdit.h"

// The base form is constructed before these members, so _p1 already exists when the editors take
// it as parent.
CardDialog::CardDialog(Dataset *qCard, Dataset *qCardGrid, Dataset *qFiz)
    : ID(new TwwDBSpinEdit(_p1)), DateZ(new TwwDBDateTimePicker(_p1)), Fiz(new TwwDBLookupCombo(_p1))
{
    setWindowTitle(QStringLiteral("Учетная карточка"));
    _ds->setDataSet(qCard);
    _dsRO->setDataSet(qCardGrid);

    ID->setDataSource(_ds);
    ID->setDataField(QStringLiteral("ID"));
    addField(QStringLiteral("№ *"), ID);

    DateZ->setDataSource(_ds);
    DateZ->setDataField(QStringLiteral("DateZ"));
    addField(QStringLiteral("Дата *"), DateZ);

    Fiz->setObjectName(QStringLiteral("Fiz"));
    Fiz->setDataSource(_ds);
    Fiz->setDataField(QStringLiteral("id_Fiz"));
    // The list shows names from qFiz, while the card's id_Fiz column is the field being edited.
    Fiz->setLookupTable(qFiz);
    Fiz->addColumn(QStringLiteral("Name"), 40, QStringLiteral("Фамилия Имя Отчество"));
    Fiz->setOnNotInList(_lcInsert->onNotInList());
    addField(QStringLiteral("Кометент (ФИО) *"), Fiz);
}
