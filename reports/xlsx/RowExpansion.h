#pragma once

#include "CellReference.h"

#include <algorithm>
#include <optional>

// The rows first..last of a sheet (a named range) written out once per data row:
// copies blocks one under another from row first, the rows below moving down (or up,
// when there are no copies and the block goes). Maps references to their new places.
class RowExpansion
{
public:
    RowExpansion(int first, int last, int copies);

    int first() const { return first_; }
    int last() const { return last_; }
    int copies() const { return copies_; }
    int height() const { return last_ - first_ + 1; }
    // How far the rows below the block move.
    int delta() const { return (copies_ - 1) * height(); }
    bool inBlock(int row) const { return row >= first_ && row <= last_; }
    // A row outside the block, after the expansion. The filler refuses an expansion that
    // would push cells beyond the sheet's last row; what still would go there is an empty
    // row, a picture's corner or a reference, and it stops at the last row.
    int movedRow(int row) const { return row > last_ ? std::min(row + delta(), CellReference::maxRow) : row; }
    // A row below the block that the copies push beyond the sheet's last row.
    bool pushedOff(int row) const { return row > last_ && row + delta() > CellReference::maxRow; }

    // A reference seen from outside the block: an area reaching into the block stretches
    // over every copy, a single cell of the block stays on the first copy; nothing when
    // the cells lie wholly in a block that has no copies, or are pushed off the sheet (an
    // area whose bottom only is pushed off ends on the last row).
    std::optional<CellArea> outside(const CellArea &area) const;
    // An area of the sheet's ranges (merged cells, formats): a single cell counts as an
    // area, so one inside the block covers every copy.
    std::optional<CellArea> outsideAsArea(const CellArea &area) const;
    // A reference from copy k of the block: relative rows inside the block move with
    // the copy; absolute ones stay on the first copy; rows below move down. Nothing when
    // the cells are pushed off the sheet.
    std::optional<CellArea> inCopy(const CellArea &area, int copy) const;

private:
    int first_;
    int last_;
    int copies_;
};
