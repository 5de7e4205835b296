/*
 * Adds only a constructor to the shared list window TfSpravList.
 */
#pragma once

#include "TfSpravList.h"

// The manufacturers.
class TfProizList : public TfSpravList
{
    Q_OBJECT

public:
    explicit TfProizList(QWidget *parent = nullptr);
};
