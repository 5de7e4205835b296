#pragma once

#include "TFormM.h"

class TwwDBEdit;

// A city dialog as the reference books build it: one required upper-case name.
class GorodDialog : public TFormM
{
    Q_OBJECT

public:
    explicit GorodDialog(Dataset *qGorod);

    TwwDBEdit *Name;
};
