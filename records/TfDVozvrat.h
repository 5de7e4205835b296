#pragma once

#include "TfDMovement.h"

class QToolButton;

// A return of the current article to its consignor, edited through qDVozvrat: the
// date, the quantity, the price per unit and the number of the one-line act that takes
// the goods off sale. Act numbers run from 1 within each calendar year of the return
// date, across all articles and cards; the button beside the number proposes the next
// one, in new and edit mode alike. A new return is held against the stock as a sale is.
class TfDVozvrat : public TfDMovement
{
    Q_OBJECT

public:
    explicit TfDVozvrat(QWidget *parent = nullptr);

    TwwDBSpinEdit *wwDBSpinEdit1; // NomAkt
    QToolButton *SpeedButton1;

public slots:
    // NomAkt := the greatest act number of the year of the return date, plus one.
    void SpeedButton1Click();
};
