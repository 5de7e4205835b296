/*
 * Adds the markdown amount to the base's fields, prefills in its own order and checks new
 * movements by the markdown rules.
 */
#include "TfDUcenka.h"

#include "TwwDBDateTimePicker.h"
#include "TwwDBEdit.h"
#include "TwwDBSpinEdit.h"

TfDUcenka::TfDUcenka(QWidget *parent)
    : TfDMovement(QStringLiteral("Движение: уценка"), SharedQuery::qDUcenka, parent)
{
    // Placed second below, so it is also second in the tab order; prefillNew leaves it for the
    // user to enter.
    Minus = makeMoneyEdit(QStringLiteral("Minus"), QStringLiteral("Minus"));
    addColumn(QStringLiteral("Дата уценки *"), DateZ);
    addColumn(QStringLiteral("Сумма уценки\n(разница в цене) *"), Minus);
    addColumn(QStringLiteral("\nКоличество *"), Kol);
    addColumn(QStringLiteral("Цена за единицу\nдо уценки *"), Cena);
}

void TfDUcenka::prefillNew()
{
    copyFromArticle(QStringLiteral("CenaTek"), QStringLiteral("Cena"));
    copyFromArticle(QStringLiteral("KolTek"), QStringLiteral("Kol"));
    setToday(QStringLiteral("DateZ"));
}

QList<MovementCheck::Departure> TfDUcenka::departures(const MovementCheck::Stock &stock) const
{
    return MovementCheck::markdown(entry(), stock);
}

QWidget *TfDUcenka::controlOf(MovementCheck::Departure departure) const
{
    // Questions about quantity or price keep the base's choice of control.
    return departure == MovementCheck::Departure::Markdown ? Minus : TfDMovement::controlOf(departure);
}
