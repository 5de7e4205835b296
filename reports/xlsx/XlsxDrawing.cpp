/*
 * Shifts the anchors of a drawing part when a block of sheet rows is expanded, then hands the part
 * back through the workbook's serializer.
 */
#include "XlsxDrawing.h"

#include "XlsxError.h"
#include "XlsxWorkbook.h"
#include "XmlLocal.h"
#include "XmlReason.h"

XlsxDrawing::XlsxDrawing(const QString &part, const QByteArray &xml) : part_(part)
{
    const pugi::xml_parse_result result = document_.load_buffer(xml.constData(), size_t(xml.size()),
                                                                XmlLocal::parseOptions());
    if (!result)
        throw XlsxError(QStringLiteral("часть %1 повреждена: %2").arg(part, XmlReason::of(result)));
}

// Anchor rows count from 0; a picture's corner on a row below the block moves with it.
void XlsxDrawing::move(const RowExpansion &expansion)
{
    for (pugi::xml_node anchor : document_.document_element().children()) {
        if (!XmlLocal::is(anchor, "twoCellAnchor") && !XmlLocal::is(anchor, "oneCellAnchor"))
            continue;
        // Each corner is judged on its own, so a picture that starts in the block and ends below
        // it stretches. A oneCellAnchor has no "to": the empty node gives an empty text, which the
        // test below skips.
        for (const char *corner : {"from", "to"}) {
            pugi::xml_text row = XmlLocal::child(XmlLocal::child(anchor, corner), "row").text();
            if (row && row.as_int() + 1 > expansion.last())
                row.set(expansion.movedRow(row.as_int() + 1) - 1);
        }
    }
}

QByteArray XlsxDrawing::save() const
{
    return XlsxWorkbook::serialized(document_);
}
