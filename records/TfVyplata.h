#pragma once

#include "TFormMRODocY.h"

#include <QVariant>

class TwwDBEdit;
class TwwDBLookupCombo;

// The payout to a consignor ("Выплата комитенту"): a year-numbered document over the
// table Vyplata, edited through qVyplataEdit beside the consignor's payouts qVyplata of
// the settlements module. A new payout gets the next number of the year, today, the
// consignor current in the settlements window and what the store owes that consignor.
// A sum above what is owed is saved only when the clerk confirms it.
class TfVyplata : public TFormMRODocY
{
    Q_OBJECT

public:
    explicit TfVyplata(QWidget *parent = nullptr);

    TwwDBLookupCombo *Fiz;
    TwwDBEdit *Summa;
    TwwDBEdit *Prim;

public slots:
    void FormShow() override;
    void _bOKClick() override;

private:
    void createFields();
    bool sumWithinBalance();
    double owedBeforeThisPayout();
    static QVariant currentConsignor();

    // The payout as it was saved, when an existing one is edited.
    QVariant savedFiz_;
    double savedSumma_ = 0;
};
