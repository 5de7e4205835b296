#pragma once

#include <QString>
#include <QVariant>

#include <pugixml.hpp>

#include <string>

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
    // The same value as XML text, for a cell written out without a tree: the rest of the
    // start tag opened by the caller (` t="…">`, or `/>` for an empty cell), the content
    // and the end tag. prefix is the namespace prefix of the sheet's elements ("" or "x:").
    static void appendValue(std::string &xml, const QVariant &value, const std::string &prefix);
    // A value as it reads inside a text: numbers in Russian notation, dates DD.MM.YYYY.
    static QString textOf(const QVariant &value);
    static double dateSerial(const QDateTime &moment);

private:
    // A number, date or bool as the digits of its <v> element and its type attribute
    // (nullptr for a plain number); false for text.
    static bool numberOf(const QVariant &value, char (&digits)[64], const char *&type);
    static void clear(pugi::xml_node cell);
    static void writeNumber(pugi::xml_node cell, const char *digits, const char *type = nullptr);
};
