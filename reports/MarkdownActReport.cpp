/*
 * Prints the current markdown act by filling an Excel template from three datasets.
 */
#include "MarkdownActReport.h"

#include "SharedModules.h"

MarkdownActReport::MarkdownActReport(Dataset *rows, QObject *parent) : TxlReport(parent), rows_(rows)
{
    setObjectName(QStringLiteral("rAktUcenka"));
    XLSTemplate = QStringLiteral("xlReports/Акт об уценке.xlsx");
}

QString MarkdownActReport::FrameM1_ReportClick()
{
    Dataset *acts = SharedModules::dataset(SharedQuery::qAktUcenka);
    // The sources are registered at the first print and kept; later prints read the same datasets
    // at their current records, and just the document tag is worked out anew.
    if (!hasDataSources()) {
        addDataSource(QStringLiteral("q"), rows_, QStringLiteral("Range1"));
        addDataSource(QStringLiteral("qAktUcenka"), acts);
        addDataSource(QStringLiteral("qConst"), SharedModules::qConst());
    }
    return Report(documentTag(acts, QStringLiteral("Nom")));
}

void MarkdownActReport::FrameM1_EditClick()
{
    Edit();
}
