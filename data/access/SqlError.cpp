/*
 * Builds the layer's exceptions: the public refusal constructor words the message and delegates to
 * the private one, which keeps the refusal beside it for reworded() to use again.
 */
#include "SqlError.h"

SqlError::SqlError(const QString &message) : std::runtime_error(message.toStdString()), message_(message) {}

SqlError::SqlError(const EngineRefusal::Refusal &refusal, EngineRefusal::Action action)
    : SqlError(refusal, EngineRefusal::wording(refusal, action))
{
}

SqlError::SqlError(const EngineRefusal::Refusal &refusal, const QString &message)
    : std::runtime_error(message.toStdString()), message_(message), refusal_(refusal)
{
}

SqlError SqlError::reworded(EngineRefusal::Action action, const EngineRefusal::LabelOf &labelOf) const
{
    // Without a refusal there is nothing to word anew.
    if (refusal_.kind == EngineRefusal::Kind::None)
        return *this;
    return SqlError(refusal_, EngineRefusal::wording(refusal_, action, labelOf));
}
