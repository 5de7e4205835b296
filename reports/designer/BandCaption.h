#pragma once

#include "ReportTemplate.h"

#include <QList>
#include <QString>

// The Russian names of the kinds of band, in print order, as the designer shows them.
class BandCaption
{
public:
    static QString kindName(BandKind kind);
    // Every kind, in the order the engine prints them.
    static QList<BandKind> kinds();
    // "Данные «Goods»: dsCard", as the band's strip on the canvas reads.
    static QString caption(const ReportBand &band);
    // Data bands go through a data source.
    static bool takesSource(BandKind kind);
};
