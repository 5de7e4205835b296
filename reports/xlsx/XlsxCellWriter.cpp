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
    for (QChar c : text)
        if (c.unicode() >= 0x20 || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            safe += c;
    return safe;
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
    if (std::strcmp(type, "s") == 0) {
        text = workbook.sharedString(XmlLocal::child(cell, "v").text().as_int(-1));
        return true;
    }
    if (std::strcmp(type, "inlineStr") != 0)
        return false;
    text.clear();
    const pugi::xml_node inlineText = XmlLocal::child(cell, "is");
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
    cell.remove_attribute("t");
    for (pugi::xml_node node = cell.first_child(); node;) {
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
    clear(cell);
    cell.append_attribute("t").set_value("inlineStr");
    pugi::xml_node inlineText = cell.append_child(XmlLocal::sameNamespace(cell, "is").c_str());
    pugi::xml_node node = inlineText.append_child(XmlLocal::sameNamespace(cell, "t").c_str());
    node.append_attribute("xml:space").set_value("preserve");
    node.text().set(xmlSafe(text).toUtf8().constData());
}

double XlsxCellWriter::dateSerial(const QDateTime &moment)
{
    return double(serialEpoch.daysTo(moment.date())) + moment.time().msecsSinceStartOfDay() / millisecondsPerDay;
}

void XlsxCellWriter::write(pugi::xml_node cell, const QVariant &value)
{
    char buffer[64];
    const int type = value.typeId();
    if (value.isNull() || !value.isValid()) {
        clear(cell);
    } else if (type == QMetaType::Bool) {
        writeNumber(cell, value.toBool() ? "1" : "0", "b");
    } else if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt
               || type == QMetaType::ULongLong) {
        *std::to_chars(buffer, buffer + sizeof buffer - 1, value.toLongLong()).ptr = '\0';
        writeNumber(cell, buffer);
    } else if (type == QMetaType::Double || type == QMetaType::Float || isDateType(value)) {
        const double number = isDateType(value) ? dateSerial(type == QMetaType::QDate ? value.toDate().startOfDay()
                                                                                      : value.toDateTime())
                                                : value.toDouble();
        *std::to_chars(buffer, buffer + sizeof buffer - 1, number).ptr = '\0';
        writeNumber(cell, buffer);
    } else {
        writeText(cell, value.toString());
    }
}

QString XlsxCellWriter::textOf(const QVariant &value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return locale.toString(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        return moment.toString(moment.time() == QTime(0, 0) ? QStringLiteral("dd.MM.yyyy")
                                                            : QStringLiteral("dd.MM.yyyy hh:mm"));
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("Да") : QStringLiteral("Нет");
    default:
        return value.toString();
    }
}
