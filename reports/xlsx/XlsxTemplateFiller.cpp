/*
 * Fills a template workbook: placeholders in cells take values from parameters and data sources,
 * and the rows of a named range are repeated once per row of its source. A Run holds one filling
 * from start to end: its constructor loads the template, fill() binds the placeholders and then
 * changes the sheets in memory, and write() saves the result. Copies of a block are produced only
 * while its sheet is saved, so the block fillers call back into the Run for values and progress
 * during write(), and both must still exist then. Problems with the template surface as XlsxError
 * that names it.
 */
#include "XlsxTemplateFiller.h"

#include "CellReference.h"
#include "PlaceholderText.h"
#include "RowExpansion.h"
#include "XlsxArchive.h"
#include "XlsxCellWriter.h"
#include "XlsxDataSource.h"
#include "XlsxDrawing.h"
#include "XlsxError.h"
#include "XlsxRowBlock.h"
#include "XlsxSheet.h"
#include "XlsxWorkbook.h"
#include "XmlLocal.h"
#include "FormulaReferences.h"

#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <vector>

// One filling: the template in memory, its sheets, and what each placeholder names.
class XlsxTemplateFiller::Run
{
public:
    // What the parts' XML trees may take in memory: a real template's take a megabyte.
    static constexpr qint64 maxTreeSize = 256ll << 20;

    // Keeps a reference to the filler, which must outlive the Run.
    Run(const XlsxTemplateFiller &filler, const QString &templatePath);
    void fill();
    // Goes after fill(), because saving the sheets is what asks the block fillers for their
    // values.
    void write(const QString &resultPath);

private:
    // What a placeholder names: a field of a source, or a parameter.
    struct Binding
    {
        // Either parameter is set, or source and field together; -1 marks the unused ones. The
        // numbers are indexes into the filler's lists, so those must not change while a Run
        // exists.
        int source = -1;
        int field = -1;
        int parameter = -1;
    };
    // A template cell with placeholders, its parts bound.
    struct CompiledCell
    {
        std::shared_ptr<PlaceholderText> text;
        // One entry per part of the text, literal parts included, so that a part and its binding
        // share an index.
        std::vector<Binding> bindings;
    };
    // Rows are counted from 1 and both ends belong to the range; source is an index into the
    // filler's sources.
    struct Range
    {
        int source;
        int first;
        int last;
    };

    void checkTreeSize() const;
    void readSheets();
    [[noreturn]] void refuse(const QString &what) const;
    void checkRoom(const XlsxSheet &sheet, const Range &range) const;
    Binding bind(const PlaceholderText::Part &part, const QString &sheet, int column, int row) const;
    bool compile(pugi::xml_node cell, const QString &sheet, int column, int row, CompiledCell &compiled) const;
    class BlockFiller;

    QVariant valueOf(const Binding &binding, int rangeSource, int copy) const;
    QVariant cellValue(const CompiledCell &compiled, int rangeSource, int copy) const;
    std::vector<Range> rangesOf(const QString &sheet) const;
    void expandRange(size_t sheetIndex, const Range &range);
    void moveDefinedNames(const QString &sheet, const RowExpansion &expansion);
    void fillRest(XlsxSheet &sheet);
    void report();

    const XlsxTemplateFiller &filler_;
    QString templateName_;
    XlsxArchive archive_;
    // Built in the constructor's body, since it needs the archive already read and checked.
    std::unique_ptr<XlsxWorkbook> workbook_;
    std::vector<std::unique_ptr<XlsxSheet>> sheets_;
    // The drawings of each sheet, by the sheet's index.
    std::vector<std::vector<std::unique_ptr<XlsxDrawing>>> drawings_;
    // What fills the ranges' rows while the sheets are written.
    std::vector<std::unique_ptr<BlockFiller>> blockFillers_;
    // Progress is counted in written copies of range blocks: position_ so far, maximum_ in total.
    // nextReport_ is the position from which the next call is due, and lastReported_ stays -1
    // until the first one.
    int position_ = 0;
    int maximum_ = 0;
    int nextReport_ = 0;
    int lastReported_ = -1;
};

// Only the pointer is kept, so the source must live through each fill(). With an empty rangeName
// no rows are repeated for it, and its placeholders show its current row.
void XlsxTemplateFiller::addDataSource(const QString &alias, const XlsxDataSource *source, const QString &rangeName)
{
    sources_.append({alias, source, rangeName});
}

// Names differing only in case are one parameter: a second call replaces the value and keeps the
// first spelling, so bind() finds at most one match.
void XlsxTemplateFiller::setParameter(const QString &name, const QVariant &value)
{
    for (Parameter &parameter : parameters_) {
        if (parameter.name.compare(name, Qt::CaseInsensitive) == 0) {
            parameter.value = value;
            return;
        }
    }
    parameters_.append({name, value});
}

// The state of a filling lives in the local Run, which lets one filler serve several templates. An
// error before the final archive write leaves resultPath untouched by this code.
void XlsxTemplateFiller::fill(const QString &templatePath, const QString &resultPath) const
{
    Run run(*this, templatePath);
    run.fill();
    run.write(resultPath);
}

XlsxTemplateFiller::Run::Run(const XlsxTemplateFiller &filler, const QString &templatePath)
    : filler_(filler), templateName_(QFileInfo(templatePath).fileName())
{
    try {
        archive_ = XlsxArchive::read(templatePath);
    } catch (const XlsxError &error) {
        throw XlsxError(QStringLiteral("Шаблон «%1» не открывается как книга Excel (.xlsx): %2")
                            .arg(templatePath, error.message()));
    }
    // Must come before the workbook and the sheets are parsed, or the memory would be taken before
    // the limit is tested.
    checkTreeSize();
    try {
        workbook_ = std::make_unique<XlsxWorkbook>(archive_);
    } catch (const XlsxError &error) {
        refuse(QStringLiteral("книга повреждена (%1)").arg(error.message()));
    }
    readSheets();
    if (sheets_.empty())
        refuse(QStringLiteral("нет ни одного листа"));
    // Sources without a range write no copies and do not count: ranges with 300 and 50 rows beside
    // a source without one give 350.
    for (const Source &source : filler_.sources_)
        maximum_ += source.rangeName.isEmpty() ? 0 : source.source->rowCount();
}

// The parts' XML trees within a limit too: a part of tiny elements takes many times its
// size in memory once read.
void XlsxTemplateFiller::Run::checkTreeSize() const
{
    // The limit applies to the sum over the parts, so many moderate parts are refused just like a
    // single huge one.
    qint64 total = 0;
    for (const QString &name : archive_.names())
        if (name.endsWith(QLatin1String(".xml")) || name.endsWith(QLatin1String(".rels")))
            total += XmlLocal::treeSize(archive_.entry(name));
    if (total > maxTreeSize)
        refuse(QStringLiteral("разметка XML книги заняла бы в памяти больше допустимых %1 МБ").arg(maxTreeSize >> 20));
}

// A sheet tells itself what is wrong with it ("лист «Акт» повреждён: …").
void XlsxTemplateFiller::Run::readSheets()
{
    // Sheets are added in the workbook's order, one for one; write() uses the same index to find
    // the part a sheet goes back to.
    for (const XlsxWorkbook::Sheet &sheet : workbook_->sheets()) {
        try {
            sheets_.push_back(std::make_unique<XlsxSheet>(sheet.name, archive_.entry(sheet.part)));
        } catch (const XlsxError &error) {
            refuse(error.message());
        }
        // Added even when the sheet has no drawings, which keeps drawings_ in step with sheets_.
        drawings_.emplace_back();
        try {
            // A relation may point to a part the archive does not hold; such a part is passed
            // over.
            for (const QString &part : workbook_->relatedParts(sheet.part, "/drawing"))
                if (archive_.contains(part))
                    drawings_.back().push_back(std::make_unique<XlsxDrawing>(part, archive_.entry(part)));
        } catch (const XlsxError &error) {
            refuse(QStringLiteral("книга повреждена (%1)").arg(error.message()));
        }
    }
}

void XlsxTemplateFiller::Run::refuse(const QString &what) const
{
    throw XlsxError(QStringLiteral("Шаблон «%1»: %2").arg(templateName_, what));
}

void XlsxTemplateFiller::Run::fill()
{
    // Every placeholder is checked where the template has it before anything moves.
    for (const std::unique_ptr<XlsxSheet> &sheet : sheets_) {
        // The compiled result is dropped here: the call is made for the refusal bind() throws on
        // an unknown name.
        sheet->forEachCell([&](pugi::xml_node cell, int column, int row) {
            CompiledCell compiled;
            compile(cell, sheet->name(), column, row, compiled);
        });
        // Likewise called for its checks, that the named ranges exist and share no rows.
        rangesOf(sheet->name());
    }
    // Position is still 0, so this announces the start together with the total.
    report();
    for (size_t index = 0; index < sheets_.size(); ++index) {
        // The list is taken once, before the first expansion; expandRange() rewrites the defined
        // names it comes from.
        for (const Range &range : rangesOf(sheets_[index]->name()))
            expandRange(index, range);
        // Has to follow the expansions: forEachCell() then skips the blocks. Earlier, it would put
        // the source's current row into the template rows before they are copied.
        fillRest(*sheets_[index]);
    }
}

void XlsxTemplateFiller::Run::write(const QString &resultPath)
{
    // Saving a sheet writes out its copies, so this loop is where most of the progress calls come
    // from.
    for (size_t index = 0; index < sheets_.size(); ++index) {
        archive_.setEntry(workbook_->sheets()[index].part, sheets_[index]->save());
        for (const std::unique_ptr<XlsxDrawing> &drawing : drawings_[index])
            archive_.setEntry(drawing->part(), drawing->save());
    }
    // Stored formula results no longer match the filled cells; the request must be made before the
    // workbook is saved below.
    workbook_->recalculateOnOpen();
    workbook_->save();
    try {
        archive_.write(resultPath);
    } catch (const XlsxError &error) {
        throw XlsxError(QStringLiteral("Не удалось записать книгу «%1»: %2").arg(resultPath, error.message()));
    }
    // The steps of report() may miss the end: with 1055 rows the step is 10, the last call is at
    // 1050, and this one adds 1055.
    if (filler_.progress_ && lastReported_ != maximum_)
        filler_.progress_(maximum_, maximum_);
}

void XlsxTemplateFiller::Run::report()
{
    if (!filler_.progress_ || position_ < nextReport_)
        return;
    filler_.progress_(position_, maximum_);
    lastReported_ = position_;
    // A step of one percent, but at least 1: below 100 rows the division gives 0 and each copy is
    // reported.
    nextReport_ = position_ + std::max(1, maximum_ / 100);
}

// The named ranges of a sheet, lowest first, so that filling one never moves another
// still to come; ranges must not share rows.
std::vector<XlsxTemplateFiller::Run::Range> XlsxTemplateFiller::Run::rangesOf(const QString &sheet) const
{
    std::vector<Range> ranges;
    for (int index = 0; index < filler_.sources_.size(); ++index) {
        const Source &source = filler_.sources_[index];
        if (source.rangeName.isEmpty())
            continue;
        XlsxWorkbook::NamedArea area;
        // Looked up before the sheet is compared, so a missing range is refused whichever sheet is
        // asked about.
        if (!workbook_->namedArea(source.rangeName, area))
            refuse(QStringLiteral("нет именованного диапазона «%1» для источника данных «%2»")
                       .arg(source.rangeName, source.alias));
        if (area.sheet.compare(sheet, Qt::CaseInsensitive) == 0)
            ranges.push_back({index, area.area.first.row, area.area.last.row});
    }
    std::sort(ranges.begin(), ranges.end(), [](const Range &a, const Range &b) { return a.first > b.first; });
    // Neighbours are enough to compare once sorted. The range at i lies higher on the sheet: 5 to
    // 10 above 10 to 12 is refused, as 10 >= 10, while 5 to 9 passes.
    for (size_t i = 1; i < ranges.size(); ++i)
        if (ranges[i].last >= ranges[i - 1].first)
            refuse(QStringLiteral("диапазоны «%1» и «%2» занимают одни и те же строки")
                       .arg(filler_.sources_[ranges[i].source].rangeName,
                            filler_.sources_[ranges[i - 1].source].rangeName));
    return ranges;
}

XlsxTemplateFiller::Run::Binding XlsxTemplateFiller::Run::bind(const PlaceholderText::Part &part,
                                                               const QString &sheet, int column, int row) const
{
    const QString where = QStringLiteral("лист «%1», ячейка %2, %3: ")
                              .arg(sheet, CellReference::address(column, row), part.text);
    Binding binding;
    // A placeholder without a field names a parameter, never a source. refuse() does not return,
    // so a binding handed back has valid indexes.
    if (part.field.isEmpty()) {
        for (int index = 0; index < filler_.parameters_.size(); ++index)
            if (filler_.parameters_[index].name.compare(part.alias, Qt::CaseInsensitive) == 0)
                binding.parameter = index;
        if (binding.parameter < 0)
            refuse(where + QStringLiteral("нет параметра «%1»").arg(part.alias));
        return binding;
    }
    // The search runs to the end, so of sources with the same alias the last added is taken.
    for (int index = 0; index < filler_.sources_.size(); ++index)
        if (filler_.sources_[index].alias.compare(part.alias, Qt::CaseInsensitive) == 0)
            binding.source = index;
    if (binding.source < 0)
        refuse(where + QStringLiteral("нет источника данных «%1»").arg(part.alias));
    binding.field = filler_.sources_[binding.source].source->fieldIndex(part.field);
    if (binding.field < 0)
        refuse(where + QStringLiteral("у источника данных «%1» нет поля «%2»").arg(part.alias, part.field));
    return binding;
}

bool XlsxTemplateFiller::Run::compile(pugi::xml_node cell, const QString &sheet, int column, int row,
                                      CompiledCell &compiled) const
{
    QString text;
    // Most cells have no bracket, and this test spares them the parsing; a bracket alone does not
    // yet make a placeholder, hence the second test.
    if (!XlsxCellWriter::templateText(cell, *workbook_, text) || !text.contains(QLatin1Char('[')))
        return false;
    auto placeholders = std::make_shared<PlaceholderText>(text);
    if (!placeholders->hasPlaceholder())
        return false;
    compiled.bindings.clear();
    // Literal parts get an empty binding to keep the indexes aligned; cellValue() never looks it
    // up.
    for (const PlaceholderText::Part &part : placeholders->parts())
        compiled.bindings.push_back(part.placeholder ? bind(part, sheet, column, row) : Binding());
    compiled.text = std::move(placeholders);
    return true;
}

// A source fills the rows of its range row by row; anywhere else its current row.
QVariant XlsxTemplateFiller::Run::valueOf(const Binding &binding, int rangeSource, int copy) const
{
    if (binding.parameter >= 0)
        return filler_.parameters_[binding.parameter].value;
    const XlsxDataSource *source = filler_.sources_[binding.source].source;
    // Within the block of source 2, copy 4 reads row 4 of source 2, but another source's
    // placeholder there reads that source's current row. A rangeSource of -1 matches no source.
    const int row = binding.source == rangeSource ? copy : source->currentRow();
    // An empty source or one without a current row yields an empty value, not an error.
    if (row < 0 || row >= source->rowCount())
        return QVariant();
    return source->value(row, binding.field);
}

// A cell's value: a single placeholder's value with its type, or the text with every
// placeholder replaced.
QVariant XlsxTemplateFiller::Run::cellValue(const CompiledCell &compiled, int rangeSource, int copy) const
{
    const QList<PlaceholderText::Part> &parts = compiled.text->parts();
    if (compiled.text->isSinglePlaceholder())
        return valueOf(compiled.bindings.front(), rangeSource, copy);
    QString text;
    for (qsizetype index = 0; index < parts.size(); ++index)
        text += parts[index].placeholder
                    ? XlsxCellWriter::textOf(valueOf(compiled.bindings[size_t(index)], rangeSource, copy))
                    : parts[index].text;
    return text;
}

// Fills the copies of one range's block as the sheet writes them.
class XlsxTemplateFiller::Run::BlockFiller : public XlsxRowBlock::Filler
{
public:
    BlockFiller(Run &run, int source) : run_(run), source_(source) {}

    // For each template row of the block, its cells with placeholders: index and binding.
    std::vector<std::vector<std::pair<int, CompiledCell>>> cells;

    // templateRow and filledCell are positions in the lists expandRange() built, not sheet row or
    // column numbers; copy is the source's row, counted from 0.
    QVariant value(int copy, int templateRow, int filledCell) const override
    {
        return run_.cellValue(cells[size_t(templateRow)][size_t(filledCell)].second, source_, copy);
    }

    // Can advance the counters from a const method because run_ is a reference to a non-const Run.
    void copied(int) const override
    {
        ++run_.position_;
        run_.report();
    }

private:
    Run &run_;
    int source_;
};

void XlsxTemplateFiller::Run::expandRange(size_t sheetIndex, const Range &range)
{
    XlsxSheet &sheet = *sheets_[sheetIndex];
    auto filler = std::make_unique<BlockFiller>(*this, range.source);
    std::vector<std::vector<int>> filled;
    // Every template cell of the block is bound once, also when no row will use it.
    for (pugi::xml_node row : sheet.rows(range.first, range.last)) {
        std::vector<std::pair<int, CompiledCell>> cells;
        std::vector<int> indexes;
        int index = 0;
        int column = 0;
        // index counts the cells without placeholders too, since the sheet finds a filled cell by
        // its place in the row.
        for (pugi::xml_node cell = XmlLocal::child(row, "c"); cell; cell = XmlLocal::next(cell, "c"), ++index) {
            int cellRow = 0;
            // A cell without a readable address stands right after the one before it: following B5
            // it is column 3.
            if (!CellReference::parseAddress(QString::fromLatin1(cell.attribute("r").value()), column, cellRow))
                ++column;
            CompiledCell one;
            if (compile(cell, sheet.name(), column, XlsxSheet::rowNumber(row), one)) {
                cells.emplace_back(index, std::move(one));
                indexes.push_back(index);
            }
        }
        // Added for rows without placeholders as well, so that both lists keep one entry per
        // template row.
        filler->cells.push_back(std::move(cells));
        filled.push_back(std::move(indexes));
    }

    // Must precede expand(), as lowestRow() counts blocks already written out and would include
    // this one.
    checkRoom(sheet, range);
    const RowExpansion expansion(range.first, range.last, filler_.sources_[range.source].source->rowCount());
    sheet.expand(expansion, filled, *filler);
    // Moving the pointer leaves the filler at the same address, the one the sheet was given for
    // use in save().
    blockFillers_.push_back(std::move(filler));
    moveDefinedNames(sheet.name(), expansion);
    for (const std::unique_ptr<XlsxDrawing> &drawing : drawings_[sheetIndex])
        drawing->move(expansion);
}

// The copies of a block, and the rows they push down, must stay within the sheet's last
// row: spreadsheet programs do not open a sheet with rows beyond it.
void XlsxTemplateFiller::Run::checkRoom(const XlsxSheet &sheet, const Range &range) const
{
    const Source &source = filler_.sources_[range.source];
    // 64 bits, because rows times height can exceed an int before the limit is compared.
    const qint64 copies = source.source->rowCount();
    const qint64 height = range.last - range.first + 1;
    // The last row of the copies: for rows 5 to 6 and 10 copies, 4 + 10 * 2 = 24.
    qint64 lowest = range.first - 1 + copies * height;
    const int below = sheet.lowestRow();
    // Rows below shift by the copies beyond the first: with row 30 lowest, 30 + 9 * 2 = 48. With
    // no copies they move up by the block's height.
    if (below > range.last)
        lowest = std::max(lowest, below + (copies - 1) * height);
    if (lowest > CellReference::maxRow)
        refuse(QStringLiteral("лист «%1»: %2 строк источника данных «%3» (диапазон «%4») не помещаются на лист: "
                              "лист дошёл бы до строки %5, а на листе не больше 1 048 576 строк")
                   .arg(sheet.name())
                   .arg(copies)
                   .arg(source.alias, source.rangeName)
                   .arg(lowest));
}

void XlsxTemplateFiller::Run::moveDefinedNames(const QString &sheet, const RowExpansion &expansion)
{
    for (pugi::xml_node name : workbook_->definedNames()) {
        const QString before = QString::fromUtf8(name.child_value());
        // Without an exclamation mark the name holds no reference tied to a sheet, so nothing in
        // it can be matched to this one.
        if (!before.contains(QLatin1Char('!')))
            continue;
        const QString after = FormulaReferences::rewrite(
            before, sheet, [&expansion](const CellArea &area) { return expansion.outsideAsArea(area); },
            QStringLiteral("#REF!"));
        // Names the expansion does not affect keep their nodes as they were.
        if (after != before)
            name.text().set(after.toUtf8().constData());
    }
}

void XlsxTemplateFiller::Run::fillRest(XlsxSheet &sheet)
{
    sheet.forEachCell([&](pugi::xml_node cell, int column, int row) {
        CompiledCell compiled;
        // The two -1 say that no range is being filled, so sources give their current row. The
        // names were already bound once in fill(), before the rows moved.
        if (compile(cell, sheet.name(), column, row, compiled))
            XlsxCellWriter::write(cell, cellValue(compiled, -1, -1));
    });
}
