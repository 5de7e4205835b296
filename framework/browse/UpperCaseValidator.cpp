/*
 * Capitalizes the input in place and reports any text as acceptable.
 */
#include "UpperCaseValidator.h"

UpperCaseValidator::UpperCaseValidator(QObject *parent) : QValidator(parent) {}

QValidator::State UpperCaseValidator::validate(QString &input, int &) const
{
    input = input.toUpper();
    return Acceptable;
}
