/*
 * Holds a worksheet as a pugixml tree and moves what stands on it when a block of template rows is
 * written out once per data row. The constructor first brings the tree into a plain form: rows
 * numbered, addresses checked, shared formulas split up; the other methods rely on that. expand()
 * replaces the block's rows with a numbered marker, keeps them as an XlsxRowBlock in blocks_ and
 * shifts the rest of the sheet. save() serializes the tree and puts the text of each block where
 * its marker stands.
 */
#include "XlsxSheet.h"

#include "CellReference.h"
#include "FormulaReferences.h"
#include "XlsxError.h"
#include "XlsxWorkbook.h"
#include "XmlLocal.h"
#include "XmlReason.h"

#include <QHash>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The name of the markers that stand for the blocks' rows in the tree.
constexpr const char *blockMarker = "velmar-block";

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Reads the letters as a number in base 26 with A as 1: "AB12" gives 1 * 26 + 2 = 28. Clearing bit
// 0x20 turns small letters into capitals. An address without letters gives 0. There is no upper
// limit here; checkCells() has to run first.
int columnOf(const char *address)
{
    int column = 0;
    for (const char *c = address; (*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z'); ++c)
        column = column * 26 + ((*c & ~0x20) - 'A' + 1);
    return column;
}

void setNumber(pugi::xml_attribute attribute, int number)
{
    // Room for the longest int, 11 characters with its sign, and the closing zero.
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
            // Both ends of an area are shifted separately, and the parts fixed with a dollar sign
            // stay: two rows down, A1*$B$1 becomes A3*$B$1. A row or column of 0 is left alone, so
            // an end without one does not gain one.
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

const QString sheetLimits = QStringLiteral("на листе не больше 1 048 576 строк и 16 384 столбцов (до XFD)");

// A row number as the sheet's XML has it: 0 when it is not a number at all, beyond the
// last row (but not overflowing) when it is a number too large.
qint64 rowNumberOf(const char *text)
{
    qint64 number = 0;
    const char *c = text;
    // The value is capped at every digit, at one past the last row, so a number of any length
    // neither overflows nor passes for a valid row.
    for (; *c >= '0' && *c <= '9'; ++c)
        number = std::min<qint64>(number * 10 + (*c - '0'), qint64(CellReference::maxRow) + 1);
    // An empty text, or anything after the digits, counts as no number: "12a" and "-3" both give
    // 0. So does "0" itself, as rows count from 1.
    return c == text || *c ? 0 : number;
}

// Letters then digits: an address, if perhaps one beyond the sheet.
bool looksLikeAddress(const char *text)
{
    // Decides between two error messages: "ZZZZ5" has the form of an address and is reported as
    // outside the sheet, "5A" as a wrong address.
    const char *c = text;
    while ((*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z'))
        ++c;
    const char *digits = c;
    while (*c >= '0' && *c <= '9')
        ++c;
    return digits != text && c != digits && !*c;
}

// Every element under root in document order but those under skip, without recursion:
// a hostile part may nest elements deeper than the stack reaches.
void forEachElement(pugi::xml_node root, pugi::xml_node skip, const std::function<void(pugi::xml_node)> &visit)
{
    pugi::xml_node node = root.first_child();
    while (node) {
        if (node.type() == pugi::node_element && node != skip) {
            // The walk goes on from this node after the visit, so visit must not remove it from
            // the tree.
            visit(node);
            if (node.first_child()) {
                node = node.first_child();
                continue;
            }
        }
        // At the end of a list of siblings, climb until a parent has a next one; reaching root
        // means everything was seen.
        while (node != root && !node.next_sibling())
            node = node.parent();
        if (node == root)
            return;
        node = node.next_sibling();
    }
}

} // namespace

XlsxSheet::XlsxSheet(const QString &name, const QByteArray &xml) : name_(name)
{
    const pugi::xml_parse_result result = document_.load_buffer(xml.constData(), size_t(xml.size()),
                                                                XmlLocal::parseOptions());
    if (!result)
        throw XlsxError(QStringLiteral("лист «%1» повреждён: %2").arg(name, XmlReason::of(result)));
    // A handle into document_, valid as long as the document is; the row walks below start from
    // it.
    sheetData_ = XmlLocal::child(document_.document_element(), "sheetData");
    if (!sheetData_)
        throw XlsxError(QStringLiteral("лист «%1» без ячеек").arg(name));
    // The order matters: checkCells() reports row numbers and unshareFormulas() counts distances
    // with them, and the latter also needs columns known to lie within the sheet.
    numberRows();
    checkCells();
    unshareFormulas();
}

// The tree with each block's rows written in place of its marker (blocks filled later
// stand higher on the sheet).
QByteArray XlsxSheet::save() const
{
    const QByteArray tree = XlsxWorkbook::serialized(document_);
    if (blocks_.empty())
        return tree;
    // The text a marker begins with once serialized; its value, the block's index, follows the
    // blank.
    const QByteArray opening = QByteArray("<?") + blockMarker + ' ';
    std::string xml;
    xml.reserve(size_t(tree.size()));
    qsizetype done = 0;
    // Each round copies the tree's text from the end of the last marker up to this one, writes the
    // block and goes on behind the marker.
    for (qsizetype at = tree.indexOf(opening); at >= 0; at = tree.indexOf(opening, done)) {
        const qsizetype closing = tree.indexOf("?>", at);
        const int index = tree.mid(at + opening.size(), closing - at - opening.size()).toInt();
        xml.append(tree.constData() + done, size_t(at - done));
        // Blocks are found by index, not by order: when the second block filled stands above the
        // first, marker 1 is met before marker 0. Writing calls the block's filler, which must
        // therefore still exist when the sheet is saved.
        blocks_[size_t(index)]->write(xml);
        done = closing + 2;
    }
    // What follows the last marker.
    xml.append(tree.constData() + done, size_t(tree.size() - done));
    return QByteArray(xml.data(), qsizetype(xml.size()));
}

int XlsxSheet::rowNumber(pugi::xml_node row)
{
    // Gives 0 for a row without a number, which numberRows() rules out for the rows of a loaded
    // sheet.
    return row.attribute("r").as_int();
}

// Rows may leave out their number; they then follow the row before. A number beyond the
// sheet's last row is refused: spreadsheet programs do not open such a sheet.
void XlsxSheet::numberRows()
{
    qint64 last = 0;
    for (pugi::xml_node row = XmlLocal::child(sheetData_, "row"); row; row = XmlLocal::next(row, "row")) {
        const pugi::xml_attribute number = row.attribute("r");
        // Rows numbered 3, none, none, 10 become 3, 4, 5, 10.
        const qint64 at = number ? rowNumberOf(number.value()) : last + 1;
        // Reached just for a number that was written out, since last + 1 is at least 1.
        if (at == 0)
            throw XlsxError(QStringLiteral("лист «%1»: неверный номер строки «%2»").arg(name_, text(number.value())));
        // Also catches a row without a number that follows the sheet's last row. Past this test
        // the value fits an int.
        if (at > CellReference::maxRow)
            throw XlsxError(QStringLiteral("лист «%1»: строка %2 за пределами листа: %3")
                                .arg(name_, number ? text(number.value()) : QString::number(at), sheetLimits));
        if (!number)
            setNumber(row.append_attribute("r"), int(at));
        last = at;
    }
}

// Cell addresses and merged cells within the sheet's rows and columns (XFD).
void XlsxSheet::checkCells() const
{
    for (pugi::xml_node row = XmlLocal::child(sheetData_, "row"); row; row = XmlLocal::next(row, "row")) {
        // Columns are counted afresh in each row.
        int column = 0;
        for (pugi::xml_node cell = XmlLocal::child(row, "c"); cell; cell = XmlLocal::next(cell, "c"))
            column = checkedColumn(cell, column, rowNumber(row));
    }
    for (pugi::xml_node merge : mergedCells()) {
        CellArea area;
        const QString ref = text(merge.attribute("ref").value());
        // These areas are not changed here; they only have to be readable and inside the sheet.
        if (!CellArea::parse(ref, area))
            throw XlsxError(
                QStringLiteral("лист «%1»: объединённые ячейки %2 за пределами листа или записаны неверно").arg(name_, ref));
    }
}

// The column of a cell: its address's, or the one after the cell before it.
int XlsxSheet::checkedColumn(pugi::xml_node cell, int before, int row) const
{
    const pugi::xml_attribute address = cell.attribute("r");
    // The default for a cell without an address: after B2, two such cells stand in columns 3 and
    // 4.
    int column = before + 1;
    int cellRow = 0;
    if (address && !CellReference::parseAddress(text(address.value()), column, cellRow)) {
        if (!looksLikeAddress(address.value()))
            throw XlsxError(QStringLiteral("лист «%1»: неверный адрес ячейки «%2»").arg(name_, text(address.value())));
        throw XlsxError(QStringLiteral("лист «%1»: ячейка %2 за пределами листа: %3")
                            .arg(name_, text(address.value()), sheetLimits));
    }
    // Addresses that parse have passed already; this is for cells placed by counting, which can
    // run past the last column.
    if (column > CellReference::maxColumn)
        throw XlsxError(QStringLiteral("лист «%1»: в строке %2 ячейки за пределами листа: %3")
                            .arg(name_)
                            .arg(row)
                            .arg(sheetLimits));
    return column;
}

std::vector<pugi::xml_node> XlsxSheet::mergedCells() const
{
    // Returned as a list of handles, empty when the sheet has no merged cells.
    std::vector<pugi::xml_node> merges;
    const pugi::xml_node list = XmlLocal::child(document_.document_element(), "mergeCells");
    for (pugi::xml_node merge = XmlLocal::child(list, "mergeCell"); merge; merge = XmlLocal::next(merge, "mergeCell"))
        merges.push_back(merge);
    return merges;
}

// The lowest row anything of the cells stands on: rows, the blocks already written out,
// merged cells.
int XlsxSheet::lowestRow() const
{
    int lowest = 0;
    for (pugi::xml_node row = XmlLocal::child(sheetData_, "row"); row; row = XmlLocal::next(row, "row"))
        lowest = std::max(lowest, rowNumber(row));
    // The rows of expanded blocks are no longer in the tree, so each block is asked where its last
    // copy ends after all expansions so far.
    for (const std::unique_ptr<XlsxRowBlock> &block : blocks_)
        lowest = std::max(lowest, block->lastRow());
    for (pugi::xml_node merge : mergedCells()) {
        CellArea area;
        if (CellArea::parse(text(merge.attribute("ref").value()), area))
            lowest = std::max(lowest, area.last.row);
    }
    return lowest;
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
    // Keyed by the si attribute, which ties the cells of one shared formula together. The cell
    // that carries ref holds the text and where it applies; the pass needs it to come before the
    // cells that depend on it.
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
                // The text moves by the distance between the two cells: A2*B2 kept in C2 becomes
                // A5*B5 in C5, 3 rows and 0 columns away.
                const QString own = translated(master.formula, name_, rowNo - master.row, column - master.column);
                formula.text().set(own.toUtf8().constData());
            }
            // From here on the formula is an ordinary one, in the master cell as well, whose own
            // text is already right.
            formula.remove_attribute("t");
            formula.remove_attribute("si");
            formula.remove_attribute("ref");
        }
    }
}

// Both ends are included. The markers of expanded blocks are not row elements and are passed over.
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
        // Only the digits change: "AB7" in a row moved to 12 becomes "AB12". Cells without an
        // address keep their place by order.
        const std::string letters = CellReference::columnLetters(address.value());
        std::snprintf(buffer, sizeof buffer, "%s%d", letters.c_str(), number);
        address.set_value(buffer);
    }
}

// A row outside the block: its number, its cells' addresses and its formulas follow the
// expansion; the cached results of its formulas go, the workbook recalculates on opening.
void XlsxSheet::placeOutside(pugi::xml_node row, const RowExpansion &expansion)
{
    const int number = expansion.movedRow(rowNumber(row));
    // Rows that stay where they are keep their addresses, but their formulas are still looked at
    // below, as they may refer to rows that move.
    if (rowNumber(row) != number) {
        setRowNumber(row, number);
        readdressCells(row, number);
    }
    for (pugi::xml_node cell = XmlLocal::child(row, "c"); cell; cell = XmlLocal::next(cell, "c")) {
        pugi::xml_node formula = XmlLocal::child(cell, "f");
        // A formula element without text has nothing to rewrite, and its cached value stays.
        if (!formula || !*formula.child_value())
            continue;
        const QString before = text(formula.child_value());
        const QString after = FormulaReferences::rewrite(
            before, name_, [&expansion](const CellArea &area) { return expansion.outside(area); },
            QStringLiteral("0"));
        if (after != before)
            formula.text().set(after.toUtf8().constData());
        // The cached result goes even when the text is unchanged, because the cells it was
        // computed from may now hold other values.
        if (pugi::xml_node cached = XmlLocal::child(cell, "v"))
            cell.remove_child(cached);
        // The type described the cached result; left behind, it could contradict the recalculated
        // one.
        cell.remove_attribute("t");
    }
}

// The expansion is stated in the sheet's present row numbers, after any earlier call. The filler
// is kept by address until save(), so it must outlive the sheet's saving.
void XlsxSheet::expand(const RowExpansion &expansion, const std::vector<std::vector<int>> &filledCells,
                       const XlsxRowBlock::Filler &filler)
{
    const std::vector<pugi::xml_node> block = rows(expansion.first(), expansion.last());
    // Looked up before any row moves. With a block of rows 5 to 6 and no copies, row 7 moves up to
    // 5 and would no longer be found as lying below.
    pugi::xml_node below;
    for (pugi::xml_node row = XmlLocal::child(sheetData_, "row"); row && !below; row = XmlLocal::next(row, "row"))
        if (rowNumber(row) > expansion.last())
            below = row;

    // Done before the new block joins the list, so that it does not follow its own expansion.
    for (const std::unique_ptr<XlsxRowBlock> &earlier : blocks_)
        earlier->follow(expansion);
    // Rows of the block keep their template numbers, from which XlsxRowBlock works out those of
    // the copies.
    for (pugi::xml_node row = XmlLocal::child(sheetData_, "row"); row; row = XmlLocal::next(row, "row"))
        if (!expansion.inBlock(rowNumber(row)))
            placeOutside(row, expansion);
    // A processing instruction survives serialization and is not taken for a row by the walks over
    // the sheet.
    pugi::xml_node marker = below ? sheetData_.insert_child_before(pugi::node_pi, below)
                                  : sheetData_.append_child(pugi::node_pi);
    marker.set_name(blockMarker);
    // The size before the push below is the index the new block will have.
    marker.set_value(std::to_string(blocks_.size()).c_str());
    blocks_.push_back(std::make_unique<XlsxRowBlock>(block, filledCells, expansion, name_, &filler));
    // The rows can go only now that the block has been compiled from them.
    for (pugi::xml_node row : block)
        sheetData_.remove_child(row);
    moveMergedCells(expansion);
    moveAreaAttributes(expansion);
    moveRowBreaks(expansion);
}

void XlsxSheet::moveMergedCells(const RowExpansion &expansion)
{
    pugi::xml_node list = XmlLocal::child(document_.document_element(), "mergeCells");
    if (!list)
        return;
    // Collected first, since the copies made below go into the same list and would otherwise be
    // visited in turn.
    std::vector<pugi::xml_node> merges;
    for (pugi::xml_node node = XmlLocal::child(list, "mergeCell"); node; node = XmlLocal::next(node, "mergeCell"))
        merges.push_back(node);
    for (pugi::xml_node merge : merges) {
        CellArea area;
        if (!CellArea::parse(QString::fromUtf8(merge.attribute("ref").value()), area))
            continue;
        // A merge wholly inside the block is repeated for each copy: with row 5 written three
        // times, A5:B5 gives A5:B5, A6:B6 and A7:B7. With no copies it just disappears.
        if (expansion.inBlock(area.first.row) && expansion.inBlock(area.last.row)) {
            for (int copy = 0; copy < expansion.copies(); ++copy) {
                pugi::xml_node made = list.insert_copy_before(merge, merge);
                made.attribute("ref").set_value(expansion.inCopy(area, copy)->text().toUtf8().constData());
            }
            list.remove_child(merge);
        } else if (const std::optional<CellArea> moved = expansion.outsideAsArea(area)) {
            // A merge that reaches outside the block stays a single one with a new extent; when no
            // area is left of it, it is removed.
            merge.attribute("ref").set_value(moved->text().toUtf8().constData());
        } else {
            list.remove_child(merge);
        }
    }
    // Counted again because copies and removals change the number. An empty list is dropped whole,
    // as the format wants at least one entry in it; the count attribute is optional and updated
    // where it exists.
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
    // The sqref attributes hold several areas separated by blanks, while ref holds one; splitting
    // at blanks serves both.
    static const std::pair<const char *, const char *> holders[] = {
        {"dimension", "ref"}, {"conditionalFormatting", "sqref"}, {"dataValidation", "sqref"},
        {"hyperlink", "ref"}, {"ignoredError", "sqref"}};
    // Removal waits until the walk is over, because forEachElement() continues from the node it
    // has just shown.
    std::vector<pugi::xml_node> gone;
    // The cells are skipped: placeOutside() deals with them, and they are usually the bulk of the
    // sheet.
    forEachElement(document_.document_element(), sheetData_, [&](pugi::xml_node node) {
        for (const auto &[element, name] : holders) {
            pugi::xml_attribute attribute = node.attribute(name);
            if (!XmlLocal::is(node, element) || !attribute)
                continue;
            QStringList areas;
            for (const QString &part : QString::fromUtf8(attribute.value()).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                CellArea area;
                // A part that cannot be read as an area is kept as it stands rather than lost.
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
    });
    for (pugi::xml_node node : gone)
        node.parent().remove_child(node);
}

void XlsxSheet::moveRowBreaks(const RowExpansion &expansion)
{
    pugi::xml_node breaks = XmlLocal::child(document_.document_element(), "rowBreaks");
    for (pugi::xml_node brk = XmlLocal::child(breaks, "brk"); brk; brk = XmlLocal::next(brk, "brk")) {
        // Breaks up to the block's last row keep their place; those below move with their rows.
        const int row = brk.attribute("id").as_int();
        if (row > expansion.last())
            setNumber(brk.attribute("id"), expansion.movedRow(row));
    }
}

// Visits the cells still in the tree with column and row, both counted from 1; rows handed to a
// block are not among them. The next cell is looked up after the call, so visit must not remove
// the one it gets.
void XlsxSheet::forEachCell(const std::function<void(pugi::xml_node, int, int)> &visit) const
{
    for (pugi::xml_node row = XmlLocal::child(sheetData_, "row"); row; row = XmlLocal::next(row, "row")) {
        const int number = rowNumber(row);
        int column = 0;
        for (pugi::xml_node cell = XmlLocal::child(row, "c"); cell; cell = XmlLocal::next(cell, "c")) {
            const pugi::xml_attribute address = cell.attribute("r");
            // The same counting as in checkedColumn(): a cell without an address after C4 is in
            // column 4.
            column = address ? columnOf(address.value()) : column + 1;
            visit(cell, column, number);
        }
    }
}
