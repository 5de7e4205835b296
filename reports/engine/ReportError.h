#pragma once

#include <QString>

#include <stdexcept>

// A failure of the report engine: a template that cannot be read, an expression that
// does not parse, a field that is not there, a printer that is not set up. The message
// is Russian and meant for the user.
class ReportError : public std::runtime_error
{
public:
    explicit ReportError(const QString &message);
    QString message() const { return message_; }
    // The same failure told with where it happened first: "place: message".
    ReportError within(const QString &place) const;

private:
    QString message_;
};
