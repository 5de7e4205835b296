#pragma once

#include "EngineRefusal.h"

#include <QString>

#include <stdexcept>

struct sqlite3;

// The one exception type of the data-access layer: carries a Russian message for the
// user to read, either the layer's own or the database engine's refusal worded by
// EngineRefusal. A refusal also keeps the engine's code and English text, so that a
// dataset can word it again with its fields' labels.
class SqlError : public std::runtime_error
{
public:
    explicit SqlError(const QString &message);

    // The last refusal of the connection db, worded without labels.
    static SqlError fromEngine(sqlite3 *db, EngineRefusal::Action action = EngineRefusal::Action::Read);

    QString message() const { return message_; }
    // 0 when the error is the program's own.
    int engineCode() const { return engineCode_; }
    QString engineText() const { return engineText_; }

    // The same refusal worded for the action with the labels of the caller's fields;
    // an error of the program's own is returned as it is.
    SqlError reworded(EngineRefusal::Action action, const EngineRefusal::LabelOf &labelOf) const;

private:
    SqlError(int engineCode, const QString &engineText, const QString &message);

    QString message_;
    int engineCode_ = 0;
    QString engineText_;
};
