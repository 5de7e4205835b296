#pragma once

#include "TfSprav.h"

// A city, edited through qGorod.
class TfGorod : public TfSprav
{
    Q_OBJECT

public:
    explicit TfGorod(QWidget *parent = nullptr);
};
