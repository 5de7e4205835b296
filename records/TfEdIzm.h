#pragma once

#include "TfSprav.h"

// A unit of measure, edited through qEdIzm.
class TfEdIzm : public TfSprav
{
    Q_OBJECT

public:
    explicit TfEdIzm(QWidget *parent = nullptr);
};
