/*
 * Adds only a constructor to the shared list window TfSpravList.
 */
#pragma once

#include "TfSpravList.h"

// The passport-issuing authorities.
class TfKemList : public TfSpravList
{
    Q_OBJECT

public:
    explicit TfKemList(QWidget *parent = nullptr);
};
