#pragma once

#include <QJsonObject>
#include <QString>

// The independent reader of the filler's tests: Debian's python3-openpyxl, run through
// tests/reports/xlsx_probe.py (also the maker of the small test templates).
class XlsxProbe
{
public:
    // Runs the probe's command on the path; false (with the reason) when it fails.
    static bool run(const QString &command, const QString &path, QByteArray &output);
    static bool makeTemplate(const QString &command, const QString &path);
    // The workbook as openpyxl reads it; an empty object when it cannot.
    static QJsonObject dump(const QString &path);
};
