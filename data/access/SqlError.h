#pragma once

#include "EngineRefusal.h"

#include <QString>

#include <stdexcept>

// The one exception type of the data-access layer: carries a Russian message for the
// user to read, either the layer's own or the database engine's refusal worded by
// EngineRefusal. A refusal also keeps what the engine said, so that a dataset can word
// it again with its fields' labels.
class SqlError : public std::runtime_error
{
public:
    explicit SqlError(const QString &message);
    // An engine's refusal, worded without labels.
    SqlError(const EngineRefusal::Refusal &refusal, EngineRefusal::Action action);

    QString message() const { return message_; }
    // Kind::None when the error is the program's own.
    const EngineRefusal::Refusal &refusal() const { return refusal_; }

    // The same refusal worded for the action with the labels of the caller's fields;
    // an error of the program's own is returned as it is.
    SqlError reworded(EngineRefusal::Action action, const EngineRefusal::LabelOf &labelOf) const;

private:
    SqlError(const EngineRefusal::Refusal &refusal, const QString &message);

    QString message_;
    EngineRefusal::Refusal refusal_;
};
