#pragma once

#include <QString>

#include <stdexcept>

// A template that cannot be filled, or a workbook that cannot be written; the message
// is Russian and names the template and, where there is one, the placeholder.
class XlsxError : public std::runtime_error
{
public:
    explicit XlsxError(const QString &message);

    QString message() const;
};
