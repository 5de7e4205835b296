#include "TfProiz.h"

TfProiz::TfProiz(QWidget *parent) : TfSprav(QStringLiteral("Изготовитель"), QStringLiteral("qProiz"), 60, parent) {}
