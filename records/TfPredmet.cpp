/*
 * Binds the shared one-name dialog to qPredmet with a 60-character field.
 */
#include "TfPredmet.h"

TfPredmet::TfPredmet(QWidget *parent) : TfSprav(QStringLiteral("Номенклатура товаров"), SharedQuery::qPredmet, 60, parent) {}
