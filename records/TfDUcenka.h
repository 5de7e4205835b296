#pragma once

#include "TfDMovement.h"

// A markdown of the current article, edited through qDUcenka: the date, the amount
// by which the unit price is lowered (Minus), the quantity marked down and the unit
// price before the markdown; the price after it is the query's CenaPosle. A new
// markdown covers the whole current quantity at the current price and may lower the
// price at most to zero; each departure is a question the user may override.
class TfDUcenka : public TfDMovement
{
    Q_OBJECT

public:
    explicit TfDUcenka(QWidget *parent = nullptr);

    TwwDBEdit *Minus;

protected:
    // Cena := CenaTek, then Kol := KolTek, then DateZ := today; Minus stays empty.
    void prefillNew() override;
    QList<MovementCheck::Departure> departures(const MovementCheck::Stock &stock) const override;
    QWidget *controlOf(MovementCheck::Departure departure) const override;
};
