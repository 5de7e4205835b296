/*
 * Binds the shared one-name dialog to qKem with a 60-character field.
 */
#include "TfKem.h"

TfKem::TfKem(QWidget *parent) : TfSprav(QStringLiteral("Кем выдан паспорт"), SharedQuery::qKem, 60, parent) {}
