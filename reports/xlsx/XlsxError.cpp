/*
 * Keeps the message as UTF-8 inside std::runtime_error and decodes it again.
 */
#include "XlsxError.h"

XlsxError::XlsxError(const QString &message) : std::runtime_error(message.toStdString()) {}

QString XlsxError::message() const
{
    return QString::fromUtf8(what());
}
