#pragma once

#include "TFormMRODocY.h"

// The markdown act: a year-numbered document over the table AktUcenka, edited through
// qAktUcenkaEdit beside the act list qAktUcenka of the shared data module.
class TfAktUcenka : public TFormMRODocY
{
    Q_OBJECT

public:
    explicit TfAktUcenka(QWidget *parent = nullptr);
};
