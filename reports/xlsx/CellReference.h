#pragma once

#include <QString>

#include <string>

// One end of a reference in a formula or a defined name ("$F$12", "B7"); a row-only
// reference ("12" of "12:14") has column 0, a column-only one ("F" of "F:F") row 0.
struct CellReference
{
    // A sheet's last column (XFD) and row.
    static constexpr int maxColumn = 16384;
    static constexpr int maxRow = 1048576;

    int column = 0; // from 1 (A); 0 when the reference names rows only
    int row = 0;    // from 1; 0 when the reference names columns only
    bool columnAbsolute = false;
    bool rowAbsolute = false;

    // "A1" without dollars; false on anything else.
    static bool parseAddress(QStringView text, int &column, int &row);
    static QString columnName(int column);
    // The column letters of a cell address as the sheet's XML has it ("F" of "F12").
    static std::string columnLetters(const char *address);
    static QString address(int column, int row);
    QString text() const;
};

// A single cell, or an area between two ends (normalised: first above and left of last).
struct CellArea
{
    CellReference first;
    CellReference last;
    bool isArea = false;

    // "A1", "A1:B2", "$1:$3"; false on anything else.
    static bool parse(QStringView text, CellArea &area);
    QString text() const;
};
