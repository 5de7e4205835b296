/*
 * Turns a QVariant into the content of a spreadsheet cell, either in a pugixml tree (write) or as
 * text appended to a string (appendValue). Both paths ask numberOf() first: it settles whether the
 * value goes out as digits, with or without a type attribute, and what it turns down is written as
 * an inline string. Text passes through xmlSafe() before needsSpacePreserved() looks at it, since
 * dropping a character can bring a blank to the edge. textOf() stands apart and formats a value
 * for reading inside a longer text.
 */
#include "XlsxCellWriter.h"

#include "XlsxWorkbook.h"
#include "XmlLocal.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <charconv>
#include <cstring>

namespace {

const QDate serialEpoch(1899, 12, 30);
constexpr double millisecondsPerDay = 86400000.0;

// Characters XML 1.0 cannot carry go; tabs and line breaks stay.
QString xmlSafe(const QString &text)
{
    QString safe;
    safe.reserve(text.size());
    // Surrogate halves lie above 0x20, so characters outside the basic plane keep both of their
    // units.
    for (QChar c : text)
        if (c.unicode() >= 0x20 || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            safe += c;
    return safe;
}

// Spreadsheet programs drop a text's leading and trailing blanks and its line breaks
// unless told to keep them.
bool needsSpacePreserved(const QString &text)
{
    // front() and back() below need at least one character.
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return true;
    return text.front().isSpace() || text.back().isSpace();
}

bool isDateType(const QVariant &value)
{
    const int type = value.typeId();
    return type == QMetaType::QDate || type == QMetaType::QDateTime;
}

} // namespace

bool XlsxCellWriter::templateText(pugi::xml_node cell, const XlsxWorkbook &workbook, QString &text)
{
    const char *type = cell.attribute("t").value();
    // The v element of a shared string holds an index into the workbook's table, not the text. A
    // cell without v asks for index -1, as 0 would name the first string.
    if (std::strcmp(type, "s") == 0) {
        text = workbook.sharedString(XmlLocal::child(cell, "v").text().as_int(-1));
        return true;
    }
    if (std::strcmp(type, "inlineStr") != 0)
        return false;
    text.clear();
    const pugi::xml_node inlineText = XmlLocal::child(cell, "is");
    // Rich text is split into r runs, each with its own t; the pieces are joined in order and
    // their formatting is lost. Other children, such as phonetic hints, add nothing.
    for (pugi::xml_node node : inlineText.children()) {
        if (XmlLocal::is(node, "t"))
            text += QString::fromUtf8(node.child_value());
        else if (XmlLocal::is(node, "r"))
            text += QString::fromUtf8(XmlLocal::child(node, "t").child_value());
    }
    return true;
}

void XlsxCellWriter::clear(pugi::xml_node cell)
{
    // The type describes the content being removed, so it goes too. The other attributes stay, the
    // style among them.
    cell.remove_attribute("t");
    for (pugi::xml_node node = cell.first_child(); node;) {
        // The sibling is fetched first because a removed node can no longer be asked for it.
        const pugi::xml_node next = node.next_sibling();
        if (XmlLocal::is(node, "v") || XmlLocal::is(node, "is") || XmlLocal::is(node, "f"))
            cell.remove_child(node);
        node = next;
    }
}

void XlsxCellWriter::writeNumber(pugi::xml_node cell, const char *digits, const char *type)
{
    clear(cell);
    if (type)
        cell.append_attribute("t").set_value(type);
    cell.append_child(XmlLocal::sameNamespace(cell, "v").c_str()).text().set(digits);
}

void XlsxCellWriter::writeText(pugi::xml_node cell, const QString &text)
{
    // Old content and type go before the new ones are added, otherwise the cell would carry two t
    // attributes.
    clear(cell);
    cell.append_attribute("t").set_value("inlineStr");
    pugi::xml_node inlineText = cell.append_child(XmlLocal::sameNamespace(cell, "is").c_str());
    pugi::xml_node node = inlineText.append_child(XmlLocal::sameNamespace(cell, "t").c_str());
    const QString safe = xmlSafe(text);
    if (needsSpacePreserved(safe))
        node.append_attribute("xml:space").set_value("preserve");
    node.text().set(safe.toUtf8().constData());
}

double XlsxCellWriter::dateSerial(const QDateTime &moment)
{
    // Whole days come from the date and the fraction from the clock time: 2 January 1900 at 12:00
    // is 3 days after the epoch plus 43200000 / 86400000, so 3.5.
    return double(serialEpoch.daysTo(moment.date())) + moment.time().msecsSinceStartOfDay() / millisecondsPerDay;
}

// The digits come from std::to_chars, which writes a point as the decimal mark whatever the
// locale, as the XML needs. The range passed to it is one short of the buffer to leave room for
// the closing zero.
bool XlsxCellWriter::numberOf(const QVariant &value, char (&digits)[64], const char *&type)
{
    const int typeId = value.typeId();
    type = nullptr;
    if (typeId == QMetaType::Bool) {
        type = "b";
        std::strcpy(digits, value.toBool() ? "1" : "0");
    } else if (typeId == QMetaType::Int || typeId == QMetaType::LongLong || typeId == QMetaType::UInt
               || typeId == QMetaType::ULongLong) {
        *std::to_chars(digits, digits + sizeof digits - 1, value.toLongLong()).ptr = '\0';
    } else if (typeId == QMetaType::Double || typeId == QMetaType::Float || isDateType(value)) {
        // A plain date goes through the start of its day, so both date types share one conversion.
        const double number = isDateType(value) ? dateSerial(typeId == QMetaType::QDate ? value.toDate().startOfDay()
                                                                                        : value.toDateTime())
                                                : value.toDouble();
        *std::to_chars(digits, digits + sizeof digits - 1, number).ptr = '\0';
    } else {
        return false;
    }
    return true;
}

void XlsxCellWriter::write(pugi::xml_node cell, const QVariant &value)
{
    char digits[64];
    const char *type = nullptr;
    // Null is tested before the type: a null int still has the type Int and would otherwise be
    // written as 0.
    if (value.isNull() || !value.isValid())
        clear(cell);
    else if (numberOf(value, digits, type))
        writeNumber(cell, digits, type);
    else
        writeText(cell, value.toString());
}

// The caller has written the cell's start tag up to its last attribute and must add nothing
// afterwards, since each branch closes the cell itself.
void XlsxCellWriter::appendValue(std::string &xml, const QVariant &value, const std::string &prefix)
{
    char digits[64];
    const char *type = nullptr;
    if (value.isNull() || !value.isValid()) {
        xml += "/>";
        return;
    }
    if (numberOf(value, digits, type)) {
        if (type)
            xml.append(" t=\"").append(type).append("\"");
        xml.append("><").append(prefix).append("v>").append(digits);
        xml.append("</").append(prefix).append("v></").append(prefix).append("c>");
        return;
    }
    const QString text = xmlSafe(value.toString());
    xml.append(" t=\"inlineStr\"><").append(prefix).append("is><").append(prefix).append("t");
    if (needsSpacePreserved(text))
        xml += " xml:space=\"preserve\"";
    xml += '>';
    XmlLocal::appendEscaped(xml, text.toUtf8().constData(), false);
    xml.append("</").append(prefix).append("t></").append(prefix).append("is></").append(prefix).append("c>");
}

QString XlsxCellWriter::textOf(const QVariant &value)
{
    QLocale locale;
    // Without this 1234567.5 would be grouped into thousands.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return locale.toString(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        // A moment at exactly midnight reads as a date alone; for others the seconds are left out.
        return moment.toString(moment.time() == QTime(0, 0) ? QStringLiteral("dd.MM.yyyy")
                                                            : QStringLiteral("dd.MM.yyyy hh:mm"));
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("Да") : QStringLiteral("Нет");
    default:
        return value.toString();
    }
}
