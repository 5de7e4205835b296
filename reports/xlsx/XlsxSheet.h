#pragma once

#include "RowExpansion.h"
#include "XlsxRowBlock.h"

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

#include <functional>
#include <memory>
#include <vector>

// One worksheet part of a template: its rows and cells in pugixml, with what moves
// when a block of rows is written out once per data row (cell addresses, formulas,
// merged cells, the sheet's extent, page breaks, formats bound to areas).
class XlsxSheet
{
public:
    // Throws XlsxError (without the template's name) when the part is broken or its rows
    // or cells lie beyond the sheet's last row or column.
    XlsxSheet(const QString &name, const QByteArray &xml);

    QString name() const { return name_; }
    QByteArray save() const;

    // The rows first..last as the template has them.
    std::vector<pugi::xml_node> rows(int first, int last) const;

    // Writes the block out expansion.copies() times, its filled cells (for each template
    // row of the block, the indexes of its cells) taking their values from the filler;
    // the template rows go. Rows and references below move. The copies are written as
    // text when the sheet is saved, so the filler must live until save().
    void expand(const RowExpansion &expansion, const std::vector<std::vector<int>> &filledCells,
                const XlsxRowBlock::Filler &filler);

    // Every cell of the sheet outside the blocks expand wrote, with its column and row.
    void forEachCell(const std::function<void(pugi::xml_node cell, int column, int row)> &visit) const;

    static int rowNumber(pugi::xml_node row);
    // The lowest row the sheet's cells reach, with the blocks already written out.
    int lowestRow() const;

private:
    void numberRows();
    void checkCells() const;
    int checkedColumn(pugi::xml_node cell, int before, int row) const;
    std::vector<pugi::xml_node> mergedCells() const;
    void unshareFormulas();
    void moveMergedCells(const RowExpansion &expansion);
    void moveAreaAttributes(const RowExpansion &expansion);
    void moveRowBreaks(const RowExpansion &expansion);
    void placeOutside(pugi::xml_node row, const RowExpansion &expansion);
    static void setRowNumber(pugi::xml_node row, int number);
    static void readdressCells(pugi::xml_node row, int number);

    QString name_;
    pugi::xml_document document_;
    pugi::xml_node sheetData_;
    // The expanded blocks; each stands in the tree as a marker where its rows go.
    std::vector<std::unique_ptr<XlsxRowBlock>> blocks_;
};
