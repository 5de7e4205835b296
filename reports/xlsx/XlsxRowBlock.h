#pragma once

#include "RowExpansion.h"

#include <QString>
#include <QVariant>

#include <pugixml.hpp>

#include <string>
#include <vector>

// The copies of a block of template rows (a named range written out once per data row),
// written straight as the sheet's XML text when the sheet is saved, not built as a tree:
// a year's report is tens of thousands of rows of twenty cells, and each copy then costs
// little more than its own characters. The template rows are read once: their cells'
// attributes and constant content are kept as text, formulas are rewritten for each
// copy only when they refer to the copy's own row.
class XlsxRowBlock
{
public:
    // What fills the copies: the value of each filled cell of a copy (the filled cells of
    // each template row are those given at construction, in that order), and a note
    // when a copy is written.
    class Filler
    {
    public:
        virtual ~Filler() = default;
        virtual QVariant value(int copy, int templateRow, int filledCell) const = 0;
        virtual void copied(int copy) const = 0;
    };

    // rows: the block's template rows in order; filledCells: for each of them, the
    // indexes (among its cells) of the cells the filler fills. The filler must live
    // until write().
    XlsxRowBlock(const std::vector<pugi::xml_node> &rows, const std::vector<std::vector<int>> &filledCells,
                 const RowExpansion &expansion, const QString &sheetName, const Filler *filler);

    // A block expanded after this one: this block's rows and references follow it.
    void follow(const RowExpansion &later);
    // The row its last copy ends on; 0 when there are no copies.
    int lastRow() const;
    void write(std::string &xml) const;

private:
    enum class Kind { Constant, Formula, Value };
    struct Cell
    {
        Kind kind = Kind::Constant;
        std::string start;     // "<c" with the attributes other than r (and, unless constant, t)
        std::string letters;   // the column of r; empty when the cell has no address
        std::string content;   // a constant cell's children; a formula's other children
        std::string formulaStart; // "<f …>"
        QString formula;
        bool formulaMoves = false; // refers to its copy's own row
        int filled = -1;
    };
    struct Row
    {
        std::string start; // "<row" with the attributes other than r
        std::string end;   // "</row>"
        int number = 0;
        std::vector<Cell> cells;
    };

    Cell cellOf(pugi::xml_node cell, const std::vector<int> &filled, int index) const;
    int finalRow(int templateRow, int copy) const;
    QString formulaOf(const Cell &cell, int copy) const;

    std::vector<Row> rows_;
    RowExpansion expansion_;
    std::vector<RowExpansion> later_;
    QString sheetName_;
    std::string prefix_; // "" or "x:"
    const Filler *filler_;
};
