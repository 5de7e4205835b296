#include "XlsxSheet.h"

#include "FormulaReferences.h"
#include "XlsxError.h"
#include "XlsxWorkbook.h"
#include "XmlLocal.h"

#include <QHash>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The column letters of a cell address ("F" of "F12").
std::string columnLetters(const char *address)
{
    const char *end = address;
    while ((*end >= 'A' && *end <= 'Z') || (*end >= 'a' && *end <= 'z'))
        ++end;
    return std::string(address, size_t(end - address));
}

int columnOf(const char *address)
{
    int column = 0;
    for (const char *c = address; (*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z'); ++c)
        column = column * 26 + ((*c & ~0x20) - 'A' + 1);
    return column;
}

void setNumber(pugi::xml_attribute attribute, int number)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", number);
    attribute.set_value(buffer);
}

pugi::xml_attribute ensureAttribute(pugi::xml_node node, const char *name)
{
    pugi::xml_attribute attribute = node.attribute(name);
    return attribute ? attribute : node.append_attribute(name);
}

// A formula's text moved by whole rows and columns (a shared formula's dependent cell).
QString translated(const QString &formula, const QString &sheet, int rows, int columns)
{
    return FormulaReferences::rewrite(
        formula, sheet,
        [rows, columns](const CellArea &area) -> std::optional<CellArea> {
            CellArea moved = area;
            for (CellReference *end : {&moved.first, &moved.last}) {
                if (end->row > 0 && !end->rowAbsolute)
                    end->row += rows;
                if (end->column > 0 && !end->columnAbsolute)
                    end->column += columns;
            }
            return moved;
        },
        QStringLiteral("#REF!"));
}

} // namespace

XlsxSheet::XlsxSheet(const QString &name, const QByteArray &xml) : name_(name)
{
    const pugi::xml_parse_result result = document_.load_buffer(xml.constData(), size_t(xml.size()),
                                                                XmlLocal::parseOptions());
    if (!result)
        throw XlsxError(QStringLiteral("лист «%1» повреждён: %2").arg(name, text(result.description())));
    sheetData_ = XmlLocal::child(document_.document_element(), "sheetData");
    if (!sheetData_)
        throw XlsxError(QStringLiteral("лист «%1» без ячеек").arg(name));
    numberRows();
    unshareFormulas();
}

QByteArray XlsxSheet::save() const
{
    return XlsxWorkbook::serialized(document_);
}

int XlsxSheet::rowNumber(pugi::xml_node row)
{
    return row.attribute("r").as_int();
}

// Rows may leave out their number; they then follow the row before.
void XlsxSheet::numberRows()
{
    int last = 0;
    for (pugi::xml_node row = XmlLocal::child(sheetData_, "row"); row; row = XmlLocal::next(row, "row")) {
        if (!row.attribute("r"))
            setNumber(row.append_attribute("r"), last + 1);
        last = rowNumber(row);
    }
}

// A shared formula (one text for a filled-down run of cells) becomes each cell's own
// formula, so every cell can move on its own.
void XlsxSheet::unshareFormulas()
{
    struct Master
    {
        QString formula;
        int column;
        int row;
    };
    QHash<QString, Master> masters;
    for (pugi::xml_node row = XmlLocal::child(sheetData_, "row"); row; row = XmlLocal::next(row, "row")) {
        for (pugi::xml_node cell = XmlLocal::child(row, "c"); cell; cell = XmlLocal::next(cell, "c")) {
            pugi::xml_node formula = XmlLocal::child(cell, "f");
            if (!formula || std::strcmp(formula.attribute("t").value(), "shared") != 0)
                continue;
            const QString index = text(formula.attribute("si").value());
            const int column = columnOf(cell.attribute("r").value());
            const int rowNo = rowNumber(row);
            if (formula.attribute("ref")) {
                masters.insert(index, {text(formula.child_value()), column, rowNo});
            } else if (masters.contains(index)) {
                const Master &master = masters[index];
                const QString own = translated(master.formula, name_, rowNo - master.row, column - master.column);
                formula.text().set(own.toUtf8().constData());
            }
            formula.remove_attribute("t");
            formula.remove_attribute("si");
            formula.remove_attribute("ref");
        }
    }
}

std::vector<pugi::xml_node> XlsxSheet::rows(int first, int last) const
{
    std::vector<pugi::xml_node> result;
    for (pugi::xml_node row = XmlLocal::child(sheetData_, "row"); row; row = XmlLocal::next(row, "row")) {
        const int number = rowNumber(row);
        if (number >= first && number <= last)
            result.push_back(row);
    }
    return result;
}

void XlsxSheet::setRowNumber(pugi::xml_node row, int number)
{
    setNumber(ensureAttribute(row, "r"), number);
}

void XlsxSheet::readdressCells(pugi::xml_node row, int number)
{
    char buffer[32];
    for (pugi::xml_node cell = XmlLocal::child(row, "c"); cell; cell = XmlLocal::next(cell, "c")) {
        pugi::xml_attribute address = cell.attribute("r");
        if (!address)
            continue;
        const std::string letters = columnLetters(address.value());
        std::snprintf(buffer, sizeof buffer, "%s%d", letters.c_str(), number);
        address.set_value(buffer);
    }
}

QString XlsxSheet::rewritten(const QString &formula, const RowExpansion &expansion, int copy) const
{
    if (copy < 0)
        return FormulaReferences::rewrite(
            formula, name_, [&expansion](const CellArea &area) { return expansion.outside(area); },
            QStringLiteral("0"));
    return FormulaReferences::rewrite(
        formula, name_,
        [&expansion, copy](const CellArea &area) -> std::optional<CellArea> { return expansion.inCopy(area, copy); },
        QStringLiteral("0"));
}

// A copied (or moved) row: its number, its cells' addresses, its formulas; the
// cached results of its formulas go, the workbook recalculates on opening.
void XlsxSheet::placeCopy(pugi::xml_node row, int number, const RowExpansion &expansion, int copy)
{
    if (rowNumber(row) != number) {
        setRowNumber(row, number);
        readdressCells(row, number);
    }
    for (pugi::xml_node cell = XmlLocal::child(row, "c"); cell; cell = XmlLocal::next(cell, "c")) {
        pugi::xml_node formula = XmlLocal::child(cell, "f");
        if (!formula || !*formula.child_value())
            continue;
        const QString before = text(formula.child_value());
        const QString after = rewritten(before, expansion, copy);
        if (after != before)
            formula.text().set(after.toUtf8().constData());
        // A result cached for the template's row (ROW(), an error of a placeholder's
        // text) is wrong here; the type goes with it.
        if (pugi::xml_node cached = XmlLocal::child(cell, "v"))
            cell.remove_child(cached);
        cell.remove_attribute("t");
    }
}

void XlsxSheet::expand(const RowExpansion &expansion, const CopyFiller &fill)
{
    const std::vector<pugi::xml_node> block = rows(expansion.first(), expansion.last());
    pugi::xml_node below;
    for (pugi::xml_node row = XmlLocal::child(sheetData_, "row"); row && !below; row = XmlLocal::next(row, "row"))
        if (rowNumber(row) > expansion.last())
            below = row;

    moveRowsOutside(expansion);
    for (int copy = 0; copy < expansion.copies(); ++copy) {
        for (size_t index = 0; index < block.size(); ++index) {
            const pugi::xml_node original = block[index];
            pugi::xml_node made = below ? sheetData_.insert_copy_before(original, below)
                                        : sheetData_.append_copy(original);
            placeCopy(made, rowNumber(original) + copy * expansion.height(), expansion, copy);
            madeRows_.insert(made.internal_object());
            fill(made, copy, int(index));
        }
    }
    for (pugi::xml_node row : block) {
        madeRows_.erase(row.internal_object());
        sheetData_.remove_child(row);
    }
    moveMergedCells(expansion);
    moveAreaAttributes(expansion);
    moveRowBreaks(expansion);
}

void XlsxSheet::moveRowsOutside(const RowExpansion &expansion)
{
    for (pugi::xml_node row = XmlLocal::child(sheetData_, "row"); row; row = XmlLocal::next(row, "row")) {
        const int number = rowNumber(row);
        if (!expansion.inBlock(number))
            placeCopy(row, expansion.movedRow(number), expansion, -1);
    }
}

void XlsxSheet::moveMergedCells(const RowExpansion &expansion)
{
    pugi::xml_node list = XmlLocal::child(document_.document_element(), "mergeCells");
    if (!list)
        return;
    std::vector<pugi::xml_node> merges;
    for (pugi::xml_node node = XmlLocal::child(list, "mergeCell"); node; node = XmlLocal::next(node, "mergeCell"))
        merges.push_back(node);
    for (pugi::xml_node merge : merges) {
        CellArea area;
        if (!CellArea::parse(QString::fromUtf8(merge.attribute("ref").value()), area))
            continue;
        if (expansion.inBlock(area.first.row) && expansion.inBlock(area.last.row)) {
            for (int copy = 0; copy < expansion.copies(); ++copy) {
                pugi::xml_node made = list.insert_copy_before(merge, merge);
                made.attribute("ref").set_value(expansion.inCopy(area, copy).text().toUtf8().constData());
            }
            list.remove_child(merge);
        } else if (const std::optional<CellArea> moved = expansion.outsideAsArea(area)) {
            merge.attribute("ref").set_value(moved->text().toUtf8().constData());
        } else {
            list.remove_child(merge);
        }
    }
    int count = 0;
    for (pugi::xml_node node = XmlLocal::child(list, "mergeCell"); node; node = XmlLocal::next(node, "mergeCell"))
        ++count;
    if (count == 0)
        document_.document_element().remove_child(list);
    else if (pugi::xml_attribute attribute = list.attribute("count"))
        setNumber(attribute, count);
}

// Attributes that name areas of the sheet (outside its cells): its extent, conditional
// formats, data checks, hyperlinks, ignored errors. An element left without an area goes.
void XlsxSheet::moveAreaAttributes(const RowExpansion &expansion)
{
    static const std::pair<const char *, const char *> holders[] = {
        {"dimension", "ref"}, {"conditionalFormatting", "sqref"}, {"dataValidation", "sqref"},
        {"hyperlink", "ref"}, {"ignoredError", "sqref"}};
    std::vector<pugi::xml_node> gone;
    std::function<void(pugi::xml_node)> visit = [&](pugi::xml_node parent) {
        for (pugi::xml_node node = parent.first_child(); node; node = node.next_sibling()) {
            if (node.type() != pugi::node_element || node == sheetData_)
                continue;
            for (const auto &[element, name] : holders) {
                pugi::xml_attribute attribute = node.attribute(name);
                if (!XmlLocal::is(node, element) || !attribute)
                    continue;
                QStringList areas;
                for (const QString &part : QString::fromUtf8(attribute.value()).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                    CellArea area;
                    if (!CellArea::parse(part, area))
                        areas << part;
                    else if (const std::optional<CellArea> moved = expansion.outsideAsArea(area))
                        areas << moved->text();
                }
                if (areas.isEmpty())
                    gone.push_back(node);
                else
                    attribute.set_value(areas.join(QLatin1Char(' ')).toUtf8().constData());
            }
            visit(node);
        }
    };
    visit(document_.document_element());
    for (pugi::xml_node node : gone)
        node.parent().remove_child(node);
}

void XlsxSheet::moveRowBreaks(const RowExpansion &expansion)
{
    pugi::xml_node breaks = XmlLocal::child(document_.document_element(), "rowBreaks");
    for (pugi::xml_node brk = XmlLocal::child(breaks, "brk"); brk; brk = XmlLocal::next(brk, "brk")) {
        const int row = brk.attribute("id").as_int();
        if (row > expansion.last())
            setNumber(brk.attribute("id"), row + expansion.delta());
    }
}

void XlsxSheet::forEachCell(const std::function<void(pugi::xml_node, int, int)> &visit) const
{
    for (pugi::xml_node row = XmlLocal::child(sheetData_, "row"); row; row = XmlLocal::next(row, "row")) {
        if (madeRows_.count(row.internal_object()))
            continue;
        const int number = rowNumber(row);
        int column = 0;
        for (pugi::xml_node cell = XmlLocal::child(row, "c"); cell; cell = XmlLocal::next(cell, "c")) {
            const pugi::xml_attribute address = cell.attribute("r");
            column = address ? columnOf(address.value()) : column + 1;
            visit(cell, column, number);
        }
    }
}
