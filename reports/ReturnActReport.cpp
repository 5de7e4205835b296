/*
 * Fills the Excel act for the current return from the shared datasets. Parameters are set anew at
 * each print, since they depend on the current records, while the data sources are registered once
 * and follow their datasets.
 */
#include "ReturnActReport.h"

#include "Dataset.h"
#include "Field.h"
#include "SharedModules.h"
#include "SumStr.h"

#include <stdexcept>

namespace {

// Throws when the dataset is absent, so the callers can use the pointer without a check; the
// message names the dataset.
Dataset *shared(SharedQuery::Name name)
{
    Dataset *dataSet = SharedModules::dataset(name);
    if (!dataSet)
        throw std::runtime_error(QStringLiteral("Нет набора данных %1").arg(SharedQuery::name(name)).toStdString());
    return dataSet;
}

// An empty date is passed on as an invalid QVariant instead of being converted to some date value.
QVariant dateTimeOf(const Field *field)
{
    return field->isNull() ? QVariant() : QVariant(field->asDateTime());
}

} // namespace

ReturnActReport::ReturnActReport(QObject *parent) : TxlReport(parent)
{
    setObjectName(QStringLiteral("rDVozvrat"));
    XLSTemplate = QStringLiteral("xlReports/Акт о снятии товара с продажи (однострочный).xlsx");
}

QString ReturnActReport::FrameM5_ReportClick()
{
    Dataset *returns = shared(SharedQuery::qDVozvrat);
    Dataset *cards = shared(SharedQuery::qCardGrid);
    // The amounts go to SumToWords as the text of the field, not as numbers.
    setParam(QStringLiteral("Sum1"), SumToWords(returns->fieldByName(QStringLiteral("Cena"))->asString()));
    setParam(QStringLiteral("Sum2"), SumToWords(returns->fieldByName(QStringLiteral("vKolCena"))->asString()));
    setParam(QStringLiteral("Id"), cards->fieldByName(QStringLiteral("id"))->asInteger());
    setParam(QStringLiteral("DateZ"), dateTimeOf(cards->fieldByName(QStringLiteral("DateZ"))));
    if (!hasDataSources()) {
        addDataSource(QStringLiteral("qDVozvrat"), returns);
        addDataSource(QStringLiteral("qConst"), shared(SharedQuery::qConst));
        addDataSource(QStringLiteral("qTovar"), shared(SharedQuery::qTovarTek));
    }
    return Report(documentTag(returns, QStringLiteral("NomAkt")));
}

void ReturnActReport::FrameM5_EditClick()
{
    Edit();
}
