#pragma once

#include "TfSprav.h"

// A passport-issuing authority, edited through qKem.
class TfKem : public TfSprav
{
    Q_OBJECT

public:
    explicit TfKem(QWidget *parent = nullptr);
};
