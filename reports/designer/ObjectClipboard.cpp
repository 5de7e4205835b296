/*
 * Carries report objects as template XML by wrapping them in a template with a single band, which
 * is unwrapped again on reading.
 */
#include "ObjectClipboard.h"

#include "ReportError.h"
#include "TemplateXml.h"

#include <QMimeData>

QMimeData *ObjectClipboard::mimeData(const std::vector<ReportObject> &objects)
{
    ReportTemplate holder;
    ReportBand band;
    band.objects = objects;
    holder.bands.push_back(band);
    auto *data = new QMimeData;
    data->setData(QLatin1String(mimeType), TemplateXml::toXml(holder));
    return data;
}

std::vector<ReportObject> ObjectClipboard::objects(const QMimeData *data)
{
    if (!data || !data->hasFormat(QLatin1String(mimeType)))
        return {};
    try {
        // Only the first band is read, matching what mimeData writes; data that fails to parse
        // gives an empty list, not an exception.
        const ReportTemplate holder = TemplateXml::fromXml(data->data(QLatin1String(mimeType)), QString());
        return holder.bands.empty() ? std::vector<ReportObject>() : holder.bands.front().objects;
    } catch (const ReportError &) {
        return {};
    }
}
