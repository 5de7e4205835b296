#pragma once

#include "TfSprav.h"

// A manufacturer, edited through qProiz.
class TfProiz : public TfSprav
{
    Q_OBJECT

public:
    explicit TfProiz(QWidget *parent = nullptr);
};
