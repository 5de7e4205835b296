#pragma once

#include "TFormM.h"

class QLabel;
class TwwDBDateTimePicker;
class TwwDBEdit;
class TwwDBLookupCombo;
class TwwDBSpinEdit;

// A person dialog: two required fields, a city that a missing name adds through the
// city dialog, an authority that refuses unlisted names, an optional flat number.
class PersonDialog : public TFormM
{
    Q_OBJECT

public:
    PersonDialog(Dataset *qFiz, Dataset *qGorod, Dataset *qKem);

    TwwDBEdit *Name;
    TwwDBDateTimePicker *DR;
    TwwDBLookupCombo *Gorod;
    TwwDBLookupCombo *Kem;
    TwwDBSpinEdit *Kv;
    QLabel *GorodLabel;
};
