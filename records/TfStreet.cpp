#include "TfStreet.h"

TfStreet::TfStreet(QWidget *parent) : TfSprav(QStringLiteral("Улица"), QStringLiteral("qStreet"), 40, parent) {}
