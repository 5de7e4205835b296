#pragma once

#include "ReportTemplate.h"

#include <vector>

class QMimeData;

// Report objects on the clipboard, in the template file format (written and read by
// TemplateXml), so that they pass between two designers as well.
class ObjectClipboard
{
public:
    static inline const char *mimeType = "application/x-velmar-report-objects";

    static QMimeData *mimeData(const std::vector<ReportObject> &objects);
    // Empty when the data holds no report objects.
    static std::vector<ReportObject> objects(const QMimeData *data);
};
