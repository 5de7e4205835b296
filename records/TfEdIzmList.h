#pragma once

#include "TfSpravList.h"

// The units of measure.
class TfEdIzmList : public TfSpravList
{
    Q_OBJECT

public:
    explicit TfEdIzmList(QWidget *parent = nullptr);
};
