/*
 * Compiles the template rows of a block into pieces of XML text and strings them together once per
 * copy. The constructor reads the nodes; nothing later touches them, so the caller may then remove
 * the rows from its tree. Expansions made afterwards are collected by follow() and applied
 * whenever a row number or formula is worked out, so write() has to come after the last of them.
 * Filled values are asked from the filler during write(), one cell at a time.
 */
#include "XlsxRowBlock.h"

#include "CellReference.h"
#include "FormulaReferences.h"
#include "XlsxCellWriter.h"
#include "XmlLocal.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

// Lets pugixml print straight onto the end of the caller's string, held by reference.
struct StringWriter : pugi::xml_writer
{
    explicit StringWriter(std::string &out) : out(out) {}
    void write(const void *data, size_t size) override { out.append(static_cast<const char *>(data), size); }
    std::string &out;
};

// "<name" and the node's attributes except those named in skip.
std::string startTag(pugi::xml_node node, std::initializer_list<const char *> skip)
{
    // The tag is left open so that the caller can add the address of each copy.
    std::string tag = std::string("<") + node.name();
    for (pugi::xml_attribute attribute : node.attributes()) {
        bool skipped = false;
        for (const char *name : skip)
            skipped = skipped || std::strcmp(attribute.name(), name) == 0;
        if (skipped)
            continue;
        tag.append(" ").append(attribute.name()).append("=\"");
        XmlLocal::appendEscaped(tag, attribute.value(), true);
        tag += '"';
    }
    return tag;
}

void appendNode(std::string &xml, pugi::xml_node node)
{
    StringWriter writer(xml);
    // Raw format adds no indents or line breaks to the cell's content.
    node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
}

void appendNumber(std::string &xml, int number)
{
    // An int takes at most 11 characters, and append() gets the end pointer, so no closing zero is
    // needed.
    char digits[16];
    xml.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

} // namespace

XlsxRowBlock::XlsxRowBlock(const std::vector<pugi::xml_node> &rows, const std::vector<std::vector<int>> &filledCells,
                           const RowExpansion &expansion, const QString &sheetName, const Filler *filler)
    : expansion_(expansion), sheetName_(sheetName), filler_(filler)
{
    // filledCells needs an entry for each row, an empty one where nothing is filled.
    for (size_t index = 0; index < rows.size(); ++index) {
        const pugi::xml_node row = rows[index];
        const std::string name = row.name();
        // What precedes the local name is the prefix: "x:row" is 5 characters, "row" is 3, which
        // leaves "x:".
        prefix_ = name.substr(0, name.size() - std::strlen(XmlLocal::localName(row)));
        Row compiled{startTag(row, {"r"}), "</" + name + ">", row.attribute("r").as_int(), {}};
        // Counts the row's c elements, not its columns: in a row holding just B and D, cell D has
        // index 1.
        int cellIndex = 0;
        for (pugi::xml_node cell = XmlLocal::child(row, "c"); cell; cell = XmlLocal::next(cell, "c"), ++cellIndex)
            compiled.cells.push_back(cellOf(cell, filledCells[index], cellIndex));
        rows_.push_back(std::move(compiled));
    }
}

XlsxRowBlock::Cell XlsxRowBlock::cellOf(pugi::xml_node cell, const std::vector<int> &filled, int index) const
{
    Cell compiled;
    compiled.letters = CellReference::columnLetters(cell.attribute("r").value());
    // What is kept is the position in the list, which the filler is asked by, not the cell's
    // index: with filled cells 1 and 4, cell 4 gets 1.
    for (size_t i = 0; i < filled.size(); ++i)
        if (filled[i] == index)
            compiled.filled = int(i);
    const pugi::xml_node formula = XmlLocal::child(cell, "f");
    // Being filled outranks having a formula: the children of such a cell are not kept, and its
    // type goes because appendValue() writes its own.
    if (compiled.filled >= 0) {
        compiled.kind = Kind::Value;
        compiled.start = startTag(cell, {"r", "t"});
    } else if (formula && *formula.child_value()) {
        // The cached result and its type go: the workbook recalculates on opening.
        compiled.kind = Kind::Formula;
        compiled.start = startTag(cell, {"r", "t"});
        compiled.formulaStart = startTag(formula, {}) + ">";
        compiled.formula = QString::fromUtf8(formula.child_value());
        for (pugi::xml_node child = cell.first_child(); child; child = child.next_sibling())
            if (child != formula && !XmlLocal::is(child, "v"))
                appendNode(compiled.content, child);
        // The rewritten text is thrown away; the call serves to visit the references. One that
        // reads differently in copies 0 and 1 makes the formula move: in a block of row 5 alone,
        // B5 becomes B6 in copy 1, while a reference that stays put leaves the flag unset.
        FormulaReferences::rewrite(
            compiled.formula, sheetName_,
            [&](const CellArea &area) -> std::optional<CellArea> {
                const auto text = [&](int copy) {
                    const std::optional<CellArea> moved = expansion_.inCopy(area, copy);
                    return moved ? moved->text() : QString();
                };
                compiled.formulaMoves = compiled.formulaMoves || text(0) != text(1);
                return area;
            },
            QString());
    } else {
        // The type stays here, since the content kept with it depends on it: a shared string's
        // index would otherwise read as a number.
        compiled.start = startTag(cell, {"r"});
        for (pugi::xml_node child = cell.first_child(); child; child = child.next_sibling())
            appendNode(compiled.content, child);
    }
    return compiled;
}

void XlsxRowBlock::follow(const RowExpansion &later)
{
    // The order of calls is kept, because each expansion is stated in the row numbers left by
    // those before it.
    later_.push_back(later);
}

int XlsxRowBlock::lastRow() const
{
    int lowest = 0;
    for (const Row &row : rows_)
        lowest = std::max(lowest, row.number);
    // With no rows or no copies the block occupies nothing. Otherwise the lowest template row in
    // the last copy is the block's end.
    return lowest == 0 || expansion_.copies() == 0 ? 0 : finalRow(lowest, expansion_.copies() - 1);
}

int XlsxRowBlock::finalRow(int templateRow, int copy) const
{
    // Template row 5 of a block one row high lands on 7 in copy 2; if a later expansion above it
    // adds 3 rows, it ends on 10.
    int row = templateRow + copy * expansion_.height();
    for (const RowExpansion &later : later_)
        row = later.movedRow(row);
    return row;
}

// A formula of copy k: references into its own row move with it; then every block
// expanded later moves what it moved.
QString XlsxRowBlock::formulaOf(const Cell &cell, int copy) const
{
    return FormulaReferences::rewrite(
        cell.formula, sheetName_,
        [&](const CellArea &area) -> std::optional<CellArea> {
            std::optional<CellArea> moved = expansion_.inCopy(area, copy);
            // An area that is lost at one step stays lost, and the remaining expansions are
            // skipped for it.
            for (const RowExpansion &later : later_)
                if (moved)
                    moved = later.outside(*moved);
            return moved;
        },
        QStringLiteral("0"));
}

void XlsxRowBlock::write(std::string &xml) const
{
    // A formula that does not follow its copy's row reads the same in every copy.
    std::vector<std::string> fixedText;
    // Fixed formulas are worked out here rather than at construction, because later expansions may
    // still have moved what they refer to. Cells of other kinds get an empty entry, which keeps
    // the list in step with the flat counter below.
    for (const Row &row : rows_) {
        for (const Cell &cell : row.cells) {
            std::string text;
            if (cell.kind == Kind::Formula && !cell.formulaMoves)
                XmlLocal::appendEscaped(text, formulaOf(cell, 0).toUtf8().constData(), false);
            fixedText.push_back(std::move(text));
        }
    }
    // The string may already hold the sheet's text before this block, so the length of a copy is
    // measured from here. A first copy of 1000 characters and 200 copies reserve 220000 beyond it;
    // the extra tenth allows for longer numbers and values.
    const size_t start = xml.size();
    for (int copy = 0; copy < expansion_.copies(); ++copy) {
        // The first copy tells about how long the others are: the text grows once.
        if (copy == 1)
            xml.reserve(start + (xml.size() - start) * size_t(expansion_.copies()) * 11 / 10);
        // Runs over the cells of all the block's rows and starts again with each copy, matching
        // the order fixedText was filled in.
        size_t flat = 0;
        for (size_t index = 0; index < rows_.size(); ++index) {
            const Row &row = rows_[index];
            const int number = finalRow(row.number, copy);
            xml.append(row.start).append(" r=\"");
            appendNumber(xml, number);
            xml += "\">";
            for (const Cell &cell : row.cells) {
                xml += cell.start;
                // A cell that had no address in the template gets none here and is placed by its
                // order in the row.
                if (!cell.letters.empty()) {
                    xml.append(" r=\"").append(cell.letters);
                    appendNumber(xml, number);
                    xml += '"';
                }
                if (cell.kind == Kind::Value) {
                    XlsxCellWriter::appendValue(xml, filler_->value(copy, int(index), cell.filled), prefix_);
                } else if (cell.kind == Kind::Formula) {
                    xml.append(">").append(cell.formulaStart);
                    if (cell.formulaMoves)
                        XmlLocal::appendEscaped(xml, formulaOf(cell, copy).toUtf8().constData(), false);
                    else
                        xml += fixedText[flat];
                    xml.append("</").append(prefix_).append("f>").append(cell.content);
                    xml.append("</").append(prefix_).append("c>");
                } else if (cell.content.empty()) {
                    xml += "/>";
                } else {
                    xml.append(">").append(cell.content).append("</").append(prefix_).append("c>");
                }
                ++flat;
            }
            xml += row.end;
        }
        // Called when all rows of the copy are in the text, once per copy and per call of write().
        filler_->copied(copy);
    }
}
