#pragma once

#include <QString>
#include <QVariant>

// A data source as the report engine sees it: rows gone through from the first, and the
// value of a field of the current row. The engine moves a band's source; a source that
// follows another (the movements of the current article) is moved by whoever links
// them, so the engine only starts it again from its first row.
class ReportDataSource
{
public:
    virtual ~ReportDataSource() = default;

    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    // Throws ReportError when the source has no such field.
    virtual QVariant value(const QString &field) const = 0;
};
