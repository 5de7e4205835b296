/*
 * Computes column widths and finds bands by a linear scan in template order; the pointers returned
 * point into the bands vector and dangle once it is resized.
 */
#include "ReportTemplate.h"

#include <QtGlobal>

double ReportPageSetup::columnWidth() const
{
    const int count = qMax(1, columns);
    // Three columns with gaps of 2 on a content width of 185 give (185 - 4) / 3, about 60.3.
    return (contentWidth() - columnGap * (count - 1)) / count;
}

const ReportBand *ReportTemplate::band(BandKind kind) const
{
    for (const ReportBand &candidate : bands) {
        if (candidate.kind == kind)
            return &candidate;
    }
    return nullptr;
}

const ReportBand *ReportTemplate::bandNamed(const QString &name) const
{
    // Unnamed bands hold an empty name, so without this an empty child reference would match the
    // first of them.
    if (name.isEmpty())
        return nullptr;
    for (const ReportBand &candidate : bands) {
        if (candidate.name == name)
            return &candidate;
    }
    return nullptr;
}
