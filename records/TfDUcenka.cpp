#include "TfDUcenka.h"

#include "TwwDBDateTimePicker.h"
#include "TwwDBEdit.h"
#include "TwwDBSpinEdit.h"

TfDUcenka::TfDUcenka(QWidget *parent)
    : TfDMovement(QStringLiteral("Движение: уценка"), QStringLiteral("qDUcenka"), parent)
{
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

// Equal amounts pass: the price may go down to zero.
bool TfDUcenka::entriesConfirmed()
{
    const qint64 cenaTek = articleKopecks(QStringLiteral("CenaTek"));
    const bool belowZero = movementKopecks(QStringLiteral("Minus")) > cenaTek;
    const bool notWholeStock = movementInteger(QStringLiteral("Kol")) != articleInteger(QStringLiteral("KolTek"));
    const bool otherPrice = movementKopecks(QStringLiteral("Cena")) != cenaTek;
    return confirmed(belowZero, wrongMarkdown, Minus) && confirmed(notWholeStock, wrongQuantity, Kol)
        && confirmed(otherPrice, wrongPrice, Cena);
}
