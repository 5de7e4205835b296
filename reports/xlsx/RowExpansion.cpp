/*
 * Computes where a reference lands once the block's rows are repeated. The answer depends on where
 * the reference stands: outside and outsideAsArea serve those beyond the block, inCopy those
 * within one copy.
 */
#include "RowExpansion.h"

RowExpansion::RowExpansion(int first, int last, int copies) : first_(first), last_(last), copies_(copies) {}

std::optional<CellArea> RowExpansion::outside(const CellArea &area) const
{
    if (pushedOff(area.first.row))
        return std::nullopt;
    if (!area.isArea) {
        if (inBlock(area.first.row) && copies_ == 0)
            return std::nullopt;
        CellArea moved = area;
        // A cell in the block keeps its row, which is the first copy's.
        moved.first.row = moved.last.row = movedRow(area.first.row);
        return moved;
    }
    CellArea moved = area;
    const int top = area.first.row;
    const int bottom = area.last.row;
    // For rows 5 to 6 in 3 copies delta is 4, so 5:6 becomes 5:10. With no copies delta is -2 and
    // 5:6 becomes 5:4, an inverted area that means nothing is left.
    moved.first.row = inBlock(top) ? (copies_ == 0 ? first_ : top) : movedRow(top);
    moved.last.row = inBlock(bottom) ? bottom + delta() : movedRow(bottom);
    if (moved.last.row < moved.first.row)
        return std::nullopt;
    return moved;
}

std::optional<CellArea> RowExpansion::outsideAsArea(const CellArea &area) const
{
    CellArea whole = area;
    whole.isArea = true;
    std::optional<CellArea> moved = outside(whole);
    // A single cell that still covers one cell is written without a colon.
    if (moved && !area.isArea && moved->first.row == moved->last.row && moved->first.column == moved->last.column)
        moved->isArea = false;
    return moved;
}

std::optional<CellArea> RowExpansion::inCopy(const CellArea &area, int copy) const
{
    if (pushedOff(area.first.row))
        return std::nullopt;
    CellArea moved = area;
    const auto place = [this, copy](CellReference &end) {
        if (end.row == 0)
            return;
        if (inBlock(end.row))
            end.row += end.rowAbsolute ? 0 : copy * height();
        else
            end.row = movedRow(end.row);
    };
    place(moved.first);
    place(moved.last);
    return moved;
}
