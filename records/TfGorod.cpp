#include "TfGorod.h"

TfGorod::TfGorod(QWidget *parent) : TfSprav(QStringLiteral("Город"), QStringLiteral("qGorod"), 40, parent) {}
