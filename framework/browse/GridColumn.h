#pragma once

#include <QString>

// One column of a grid as the host designs it and as its layout file keeps it.
struct GridColumn
{
    QString fieldName;
    int width = 10;       // in characters
    QString title;        // "~" breaks the title into lines; empty: the field's label
    bool readOnly = false;

    bool operator==(const GridColumn &other) const = default;
};
