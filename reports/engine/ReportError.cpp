/*
 * Keeps the message as UTF-8 for what() and as a QString; within() returns a copy with the place
 * in front.
 */
#include "ReportError.h"

ReportError::ReportError(const QString &message) : std::runtime_error(message.toStdString()), message_(message)
{
}

ReportError ReportError::within(const QString &place) const
{
    QString message = message_;
    if (!message.isEmpty())
        message[0] = message[0].toLower();
    return ReportError(place + QStringLiteral(": ") + message);
}
