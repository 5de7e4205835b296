/*
 * Converts cell references between text and column and row numbers. Single addresses and both ends
 * of an area go through parseEnd, which accepts a missing column or row; its callers then decide
 * which of these forms they allow. Writing back uses columnName, the inverse of the letter reading
 * in parseEnd.
 */
#include "CellReference.h"

#include <utility>

namespace {

constexpr int maxColumn = CellReference::maxColumn;
constexpr int maxRow = CellReference::maxRow;

bool isLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// One end: [$]letters[$]digits, [$]digits or [$]letters; the whole text must be used.
bool parseEnd(QStringView text, CellReference &end)
{
    qsizetype i = 0;
    end = CellReference();
    if (i < text.size() && text[i] == QLatin1Char('$')) {
        end.columnAbsolute = true;
        ++i;
    }
    // Letters are base 26 digits from A = 1 to Z = 26, so "AB" is 1 * 26 + 2 = 28. The loop stops
    // once the column passes the limit, which keeps a long word from overflowing the int; the
    // final check then rejects it.
    while (i < text.size() && isLetter(text[i]) && end.column <= maxColumn)
        end.column = end.column * 26 + (text[i++].toUpper().unicode() - 'A' + 1);
    if (i < text.size() && text[i] == QLatin1Char('$')) {
        end.rowAbsolute = true;
        ++i;
    }
    if (end.column == 0) { // rows only: the dollar read belongs to the row
        end.rowAbsolute = end.columnAbsolute;
        end.columnAbsolute = false;
    }
    // Stops past the last row for the same reason as the column loop.
    while (i < text.size() && isDigit(text[i]) && end.row <= maxRow)
        end.row = end.row * 10 + (text[i++].unicode() - '0');
    // Beyond the last column (XFD) or row it is a name, not a reference.
    return i == text.size() && (end.column > 0 || end.row > 0) && end.column <= maxColumn && end.row <= maxRow;
}

} // namespace

bool CellReference::parseAddress(QStringView text, int &column, int &row)
{
    CellReference end;
    // column and row are written only on success, so a caller's values survive a failed parse.
    if (!parseEnd(text, end) || end.columnAbsolute || end.rowAbsolute || end.column == 0 || end.row == 0)
        return false;
    column = end.column;
    row = end.row;
    return true;
}

QString CellReference::columnName(int column)
{
    QString name;
    // There is no zero digit, hence the column - 1: 28 gives 27 % 26 = 1, "B", then 27 / 26 = 1
    // gives "A", so "AB". Column 0 gives an empty name.
    for (; column > 0; column = (column - 1) / 26)
        name.prepend(QChar('A' + (column - 1) % 26));
    return name;
}

QString CellReference::address(int column, int row)
{
    return columnName(column) + QString::number(row);
}

QString CellReference::text() const
{
    QString result;
    if (column > 0)
        result += (columnAbsolute ? QStringLiteral("$") : QString()) + columnName(column);
    if (row > 0)
        result += (rowAbsolute ? QStringLiteral("$") : QString()) + QString::number(row);
    return result;
}

bool CellArea::parse(QStringView text, CellArea &area)
{
    area = CellArea();
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        area.isArea = false;
        // A single reference needs both column and row, or a plain word such as "ABC" or a number
        // such as "12" would pass. The comma expression copies first into last once the checks
        // hold, so both ends can be read for a single cell too.
        return parseEnd(text, area.first) && area.first.column > 0 && area.first.row > 0
               && (area.last = area.first, true);
    }
    area.isArea = true;
    if (!parseEnd(text.left(colon), area.first) || !parseEnd(text.mid(colon + 1), area.last))
        return false;
    // Both ends must be of one kind: "A1:B2", "A:B" and "1:3" pass, "A1:B" does not.
    if ((area.first.column == 0) != (area.last.column == 0) || (area.first.row == 0) != (area.last.row == 0))
        return false;
    // Rows and columns are ordered separately, since the ends may be any two opposite corners:
    // "B1:A3" becomes A1 to B3.
    if (area.first.row > area.last.row)
        std::swap(area.first.row, area.last.row);
    if (area.first.column > area.last.column)
        std::swap(area.first.column, area.last.column);
    return true;
}

QString CellArea::text() const
{
    return isArea ? first.text() + QLatin1Char(':') + last.text() : first.text();
}

std::string CellReference::columnLetters(const char *address)
{
    // Stops at the first character that is no Latin letter, so the text must end in a null; an
    // address without letters gives an empty string.
    const char *end = address;
    while ((*end >= 'A' && *end <= 'Z') || (*end >= 'a' && *end <= 'z'))
        ++end;
    return std::string(address, size_t(end - address));
}
