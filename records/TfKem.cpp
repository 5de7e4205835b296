#include "TfKem.h"

TfKem::TfKem(QWidget *parent) : TfSprav(QStringLiteral("Кем выдан паспорт"), QStringLiteral("qKem"), 60, parent) {}
