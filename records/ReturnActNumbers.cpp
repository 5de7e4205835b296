/*
 * Gets the next act number from one aggregate query, replacing whatever the scratch query held.
 */
#include "ReturnActNumbers.h"

#include "Dataset.h"
#include "Field.h"

#include <QString>

ReturnActNumbers::ReturnActNumbers(Dataset *scratch) : scratch_(scratch) {}

int ReturnActNumbers::next(int year) const
{
    scratch_->close();
    scratch_->setSql({QStringLiteral("Select Max(NomAkt) as M"), QStringLiteral("from DVozvrat"),
                      QStringLiteral("Where Year(DateZ)=") + QString::number(year)});
    scratch_->open();
    // A year without numbers yields NULL, which must read as 0.
    return scratch_->fieldByName(QStringLiteral("M"))->asInteger() + 1;
}
