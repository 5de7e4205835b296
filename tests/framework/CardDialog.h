#pragma once

#include "TFormMRO.h"

class TwwDBDateTimePicker;
class TwwDBLookupCombo;
class TwwDBSpinEdit;

// A card dialog: the list is qCardGrid, the dialog edits one card through qCard, and
// the user sees and may change the card number.
class CardDialog : public TFormMRO
{
    Q_OBJECT

public:
    CardDialog(Dataset *qCard, Dataset *qCardGrid, Dataset *qFiz);

    TwwDBSpinEdit *ID;
    TwwDBDateTimePicker *DateZ;
    TwwDBLookupCombo *Fiz;
};
