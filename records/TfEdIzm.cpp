#include "TfEdIzm.h"

TfEdIzm::TfEdIzm(QWidget *parent) : TfSprav(QStringLiteral("Единица измерения"), QStringLiteral("qEdIzm"), 20, parent) {}
