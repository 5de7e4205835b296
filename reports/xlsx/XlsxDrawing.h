#pragma once

#include "RowExpansion.h"

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

// The drawing part of a sheet: where its pictures and shapes are anchored. Anchors
// below a block written out once per row move down with the rows they sit on.
class XlsxDrawing
{
public:
    // Throws XlsxError (without the template's name) when the part is broken.
    XlsxDrawing(const QString &part, const QByteArray &xml);

    QString part() const { return part_; }
    void move(const RowExpansion &expansion);
    QByteArray save() const;

private:
    QString part_;
    pugi::xml_document document_;
};
