/*
 * Arranges the base's date, quantity and price controls as a sale; prefilling, questions and
 * saving are inherited from the base unchanged.
 */
#include "TfDProdano.h"

#include "TwwDBDateTimePicker.h"
#include "TwwDBEdit.h"
#include "TwwDBSpinEdit.h"

TfDProdano::TfDProdano(QWidget *parent)
    : TfDMovement(QStringLiteral("Движение: продано"), SharedQuery::qDProdano, parent)
{
    addColumn(QStringLiteral("Дата продажи *"), DateZ);
    addColumn(QStringLiteral("\nКоличество *"), Kol);
    addColumn(QStringLiteral("Продажная\nцена за единицу *"), Cena);
}
