/*
 * Binds the shared one-name dialog to qStreet with a 40-character field.
 */
#include "TfStreet.h"

TfStreet::TfStreet(QWidget *parent) : TfSprav(QStringLiteral("Улица"), SharedQuery::qStreet, 40, parent) {}
