#pragma once

#include "TFormMRO.h"

class QToolButton;
class TwwDBDateTimePicker;
class TwwDBLookupCombo;
class TwwDBSpinEdit;

// The consignment card: its number, the date of the hand-over, the consignor and the
// date on which the card was closed. The user browses the card list qCardGrid; the
// dialog edits the one card in qCard. A new card is offered the next free number,
// which the user may change. A consignor who is not in the persons list is added
// through fFiz; "..." beside the consignor opens the persons list itself.
class TfCard : public TFormMRO
{
    Q_OBJECT

public:
    explicit TfCard(QWidget *parent = nullptr);

    TwwDBSpinEdit *wwDBSpinEdit1;              // ID
    TwwDBDateTimePicker *wwDBDateTimePicker1;  // DateZ
    TwwDBLookupCombo *Fiz;                     // id_Fiz
    QToolButton *SpeedButton1;                 // "...": the persons list
    TwwDBDateTimePicker *DateV;                // filled when the card is closed

public slots:
    void SpeedButton1Click();

private:
    void createConsignor();
    TwwDBDateTimePicker *createDatePicker(const char *name, const char *fieldName);
};
