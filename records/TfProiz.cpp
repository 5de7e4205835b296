/*
 * Binds the shared one-name dialog to qProiz with a 60-character field.
 */
#include "TfProiz.h"

TfProiz::TfProiz(QWidget *parent) : TfSprav(QStringLiteral("Изготовитель"), SharedQuery::qProiz, 60, parent) {}
