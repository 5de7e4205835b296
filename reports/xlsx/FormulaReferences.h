#pragma once

#include "CellReference.h"

#include <QString>

#include <functional>
#include <optional>

// Rewrites the cell references of a formula or of a defined name's text: every
// reference to the given sheet (unqualified, or qualified by that sheet's name) is
// handed to a map, which gives its new place or nothing when the cells are gone.
// String literals, function names, defined names and references to other sheets stay
// as they are.
class FormulaReferences
{
public:
    using Map = std::function<std::optional<CellArea>(const CellArea &)>;

    // goneText replaces a reference (with its sheet prefix) whose cells are gone.
    static QString rewrite(const QString &formula, const QString &sheetName, const Map &map,
                           const QString &goneText);
};
