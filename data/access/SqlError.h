#pragma once

#include <QString>

#include <stdexcept>

// The one exception type of the data-access layer: carries the database's message
// (or the layer's own, in Russian) for the user to read.
class SqlError : public std::runtime_error
{
public:
    explicit SqlError(const QString &message);

    QString message() const { return message_; }

private:
    QString message_;
};
