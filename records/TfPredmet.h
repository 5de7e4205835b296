#pragma once

#include "TfSprav.h"

// An item of the goods nomenclature, edited through qPredmet.
class TfPredmet : public TfSprav
{
    Q_OBJECT

public:
    explicit TfPredmet(QWidget *parent = nullptr);
};
