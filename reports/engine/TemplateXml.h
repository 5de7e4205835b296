#pragma once

#include "ReportTemplate.h"

#include <QByteArray>
#include <QString>

// The program's own XML format of report templates (docs/report-engine.md): a root
// <report format="velmar-report" version="1"> with one <page> and the bands in print
// order, each holding its objects. Reading a file that is broken, of another format or
// of a later version throws ReportError naming the file.
class TemplateXml
{
public:
    static constexpr int version = 1;

    static ReportTemplate readFile(const QString &fileName);
    static void writeFile(const ReportTemplate &report, const QString &fileName);

    // fileName only names the source in messages.
    static ReportTemplate fromXml(const QByteArray &xml, const QString &fileName);
    static QByteArray toXml(const ReportTemplate &report);
};
