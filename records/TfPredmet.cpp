#include "TfPredmet.h"

TfPredmet::TfPredmet(QWidget *parent) : TfSprav(QStringLiteral("Номенклатура товаров"), QStringLiteral("qPredmet"), 60, parent) {}
