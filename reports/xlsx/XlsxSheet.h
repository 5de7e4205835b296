#pragma once

#include "RowExpansion.h"

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

#include <functional>
#include <unordered_set>
#include <vector>

// One worksheet part of a template: its rows and cells in pugixml, with what moves
// when a block of rows is written out once per data row (cell addresses, formulas,
// merged cells, the sheet's extent, page breaks, formats bound to areas).
class XlsxSheet
{
public:
    // Throws XlsxError (without the template's name) when the part is broken.
    XlsxSheet(const QString &name, const QByteArray &xml);

    QString name() const { return name_; }
    QByteArray save() const;

    // The rows first..last as the template has them.
    std::vector<pugi::xml_node> rows(int first, int last) const;

    // Writes the block out expansion.copies() times, calling fill for every copied row
    // (copy number, index of its template row in the block) once its cells carry
    // their new addresses; the template rows go. Rows and references below move.
    using CopyFiller = std::function<void(pugi::xml_node row, int copy, int templateIndex)>;
    void expand(const RowExpansion &expansion, const CopyFiller &fill);

    // Every cell of the sheet outside the rows expand made, with its column and row.
    void forEachCell(const std::function<void(pugi::xml_node cell, int column, int row)> &visit) const;

    static int rowNumber(pugi::xml_node row);

private:
    void numberRows();
    void unshareFormulas();
    void moveRowsOutside(const RowExpansion &expansion);
    void moveMergedCells(const RowExpansion &expansion);
    void moveAreaAttributes(const RowExpansion &expansion);
    void moveRowBreaks(const RowExpansion &expansion);
    void placeCopy(pugi::xml_node row, int rowNumber, const RowExpansion &expansion, int copy);
    static void setRowNumber(pugi::xml_node row, int number);
    static void readdressCells(pugi::xml_node row, int number);
    QString rewritten(const QString &formula, const RowExpansion &expansion, int copy) const;

    QString name_;
    pugi::xml_document document_;
    pugi::xml_node sheetData_;
    std::unordered_set<const void *> madeRows_;
};
