#include "SqlError.h"

SqlError::SqlError(const QString &message)
    : std::runtime_error(message.toStdString()), message_(message)
{
}
