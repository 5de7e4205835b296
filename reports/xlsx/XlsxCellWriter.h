#pragma once

#include <QString>
#include <QVariant>

#include <pugixml.hpp>

class XlsxWorkbook;

// Reads a template cell's text and writes a value into a cell with its type, keeping
// the cell's style: numbers as numbers, dates as date serials (days since 30 December
// 1899, the time as the fraction; the cell's date format shows them), text as an inline
// string, null as an empty cell.
class XlsxCellWriter
{
public:
    // The text of a string cell (shared or inline); false for any other cell.
    static bool templateText(pugi::xml_node cell, const XlsxWorkbook &workbook, QString &text);

    static void write(pugi::xml_node cell, const QVariant &value);
    static void writeText(pugi::xml_node cell, const QString &text);
    // A value as it reads inside a text: numbers in Russian notation, dates DD.MM.YYYY.
    static QString textOf(const QVariant &value);
    static double dateSerial(const QDateTime &moment);

private:
    static void clear(pugi::xml_node cell);
    static void writeNumber(pugi::xml_node cell, const char *digits, const char *type = nullptr);
};
