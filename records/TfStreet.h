#pragma once

#include "TfSprav.h"

// A street of the current city, edited through qStreet: the shared data module
// gives a new street the city that qGorod stands on.
class TfStreet : public TfSprav
{
    Q_OBJECT

public:
    explicit TfStreet(QWidget *parent = nullptr);
};
