#pragma once

#include "SharedQuery.h"
#include "TFormMRO.h"

class TwwDBEdit;
class TwwDBLookupCombo;
class TwwDBSpinEdit;

// The receipt of an article on the current consignment card, edited through the
// one-article query qTovar beside the goods list qTovarTek. A new article belongs to
// the card current in qCardGrid when the dialog opens and takes the constants'
// defaults (quantity, commission percentage, unit, manufacturer); the commission has
// no control here. A nomenclature item or a manufacturer that is not in its list is
// added on the spot through fPredmet or fProiz; a unit that is not in its list is
// refused. After saving, the movement tabs are read again for the article now current.
class TfTovar : public TFormMRO
{
    Q_OBJECT

public:
    explicit TfTovar(QWidget *parent = nullptr);

    TwwDBLookupCombo *Predmet;
    TwwDBEdit *Opis;
    TwwDBEdit *Art;
    TwwDBLookupCombo *Proiz;
    TwwDBLookupCombo *EdIzm;
    TwwDBSpinEdit *wwDBSpinEdit1; // Kol1
    TwwDBSpinEdit *wwDBSpinEdit2; // Cena1

public slots:
    // Base showing; a new article tied to the current card.
    void FormShow() override;
    // Base save; then, saved or not, the three movement queries read again.
    void _bOKClick() override;

private:
    TwwDBLookupCombo *makeLookup(const QString &name, const QString &fieldName, SharedQuery::Name query);
    TwwDBEdit *makeEdit(const QString &name, const QString &fieldName);
    TwwDBSpinEdit *makeSpinEdit(const QString &name, const QString &fieldName, int decimals);
};
