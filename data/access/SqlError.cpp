#include "SqlError.h"

#include <sqlite3.h>

SqlError::SqlError(const QString &message)
    : std::runtime_error(message.toStdString()), message_(message)
{
}

SqlError::SqlError(int engineCode, const QString &engineText, const QString &message)
    : std::runtime_error(message.toStdString()), message_(message), engineCode_(engineCode), engineText_(engineText)
{
}

SqlError SqlError::fromEngine(sqlite3 *db, EngineRefusal::Action action)
{
    const int code = sqlite3_extended_errcode(db);
    const QString text = QString::fromUtf8(sqlite3_errmsg(db));
    return SqlError(code, text, EngineRefusal::wording(code, text, action));
}

SqlError SqlError::reworded(EngineRefusal::Action action, const EngineRefusal::LabelOf &labelOf) const
{
    if (engineCode_ == 0)
        return *this;
    return SqlError(engineCode_, engineText_, EngineRefusal::wording(engineCode_, engineText_, action, labelOf));
}
