/*
 * Binds the shared one-name dialog to qGorod with a 40-character field.
 */
#include "TfGorod.h"

TfGorod::TfGorod(QWidget *parent) : TfSprav(QStringLiteral("Город"), SharedQuery::qGorod, 40, parent) {}
