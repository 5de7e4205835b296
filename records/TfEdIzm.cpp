/*
 * Sets up the shared reference dialog for units of measure through qEdIzm.
 */
#include "TfEdIzm.h"

TfEdIzm::TfEdIzm(QWidget *parent) : TfSprav(QStringLiteral("Единица измерения"), SharedQuery::qEdIzm, 20, parent) {}
