#pragma once

#include "TfDMovement.h"

// A sale of the current article, edited through qDProdano: the date, the quantity sold
// and the selling price per unit. A new sale may not take more than is in the store
// and goes at the current price; either departure is a question the user may override.
class TfDProdano : public TfDMovement
{
    Q_OBJECT

public:
    explicit TfDProdano(QWidget *parent = nullptr);
};
