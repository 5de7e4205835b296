/*
 * Adds only a constructor to the shared list window TfSpravList.
 */
#pragma once

#include "TfSpravList.h"

// The goods nomenclature.
class TfPredmetList : public TfSpravList
{
    Q_OBJECT

public:
    explicit TfPredmetList(QWidget *parent = nullptr);
};
