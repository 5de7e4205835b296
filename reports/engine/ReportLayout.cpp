/*
 * Lays a template out in one pass over its data. prepare() compiles the texts, groups the bands
 * into sections and then walks the rows; printBand() decides on page breaks and emitBand() writes
 * the positioned items. The pen position, the page number, the row number and the accumulators are
 * shared by all these steps, and texts read them through field(), variable() and aggregate() at
 * the moment a band is placed. The order of placing, feeding and resetting therefore decides what
 * a text shows.
 */
#include "ReportLayout.h"

#include "ProgramClock.h"
#include "ReportDataSource.h"
#include "ReportError.h"
#include "TextMetrics.h"
#include "ValueFormat.h"

#include <QTime>

namespace {

// Stands for the page count until the last page is known.
const QString totalPagesMark = QStringLiteral("\x01TOTALPAGES\x01");
// Heights are summed in floating point, where 0.1 + 0.2 comes out just above 0.3; the slack keeps
// a band that exactly fills the page from moving to the next one.
constexpr double tolerance = 0.001;

bool grows(const ReportObject &object)
{
    return object.kind == ObjectKind::Text && object.wordWrap;
}

} // namespace

// The template is kept by reference and the compiled bands point into it, so it must outlive the
// layout and keep its bands and objects in place.
ReportLayout::ReportLayout(const ReportTemplate &report, const QHash<QString, ReportDataSource *> &sources,
                           const QString &title)
    : report_(report), title_(title)
{
    // Lower-case keys match the lookups in sourceOf() and field(). Aliases that differ only in
    // case end as one entry.
    for (auto it = sources.begin(); it != sources.end(); ++it)
        sources_.insert(it.key().toLower(), it.value());
}

PreparedReport ReportLayout::prepare()
{
    // Compiling comes first: findSections() reads the bands it fills, and newPage() already prints
    // the title and the headers, which need their texts and slots.
    compile();
    findSections();
    result_ = PreparedReport();
    result_.title = title_;
    newPage();
    for (const Section &section : sections_)
        runSection(section);
    // The summary comes while the last page is still open, after every master row has been fed,
    // and may itself start one more page.
    const int summary = indexOf(BandKind::ReportSummary);
    if (summary >= 0)
        printBand(summary);
    finishPage();
    fillTotalPages();
    return std::move(result_);
}

// Preparation -------------------------------------------------------------------------

void ReportLayout::compile()
{
    bands_.clear();
    accumulators_.clear();
    for (const ReportBand &band : report_.bands) {
        CompiledBand compiled{&band, {}, -1, {}};
        for (const ReportObject &object : band.objects) {
            compiled.objects.push_back({&object, compileText(band, object)});
            // One index ties three places together: the expression reads its value from it, the
            // band lists it to feed and reset it, and accumulators_ holds the value there. If the
            // first footer has two sums, they take slots 0 and 1, and the next aggregate gets 2.
            for (const auto &use : compiled.objects.back().text.aggregates()) {
                ReportExpression::setSlot(use, int(accumulators_.size()));
                compiled.aggregateSlots.push_back(int(accumulators_.size()));
                accumulators_.push_back({use, QVariant(), 0});
            }
        }
        bands_.push_back(std::move(compiled));
    }
    linkChildren();
}

// A parse error names the band and the object it stands in.
ReportText ReportLayout::compileText(const ReportBand &band, const ReportObject &object) const
{
    if (object.kind != ObjectKind::Text && object.kind != ObjectKind::Barcode)
        return ReportText();
    try {
        return ReportText::parse(object.text);
    } catch (const ReportError &error) {
        // The number comes from the object's address, so the reference must be to the element in
        // band.objects, not to a copy; the third object gives 3. bandPlace() relies on the same
        // for bands.
        const int objectNumber = int(&object - band.objects.data()) + 1;
        throw error.within(QStringLiteral("%1, объект №%2").arg(bandPlace(band)).arg(objectNumber));
    }
}

// A band as the designer shows it: counted from the top, with its name when it has one.
QString ReportLayout::bandPlace(const ReportBand &band) const
{
    const QString number = QStringLiteral("полоса №%1").arg(&band - report_.bands.data() + 1);
    return band.name.isEmpty() ? number : number + QStringLiteral(" \"%1\"").arg(band.name);
}

// Each band's child by name; a band that is its own child, or children that lead back to
// where they started, would print for ever.
void ReportLayout::linkChildren()
{
    for (size_t i = 0; i < bands_.size(); ++i) {
        const QString &child = bands_[i].band->child;
        if (child.isEmpty())
            continue;
        if (child == bands_[i].band->name)
            throw ReportError(QStringLiteral("Полоса \"%1\" указана дочерней полосой самой себя.").arg(child));
        for (size_t j = 0; j < bands_.size(); ++j) {
            if (j != i && bands_[j].band->name == child)
                bands_[i].child = int(j);
        }
        if (bands_[i].child < 0)
            throw ReportError(QStringLiteral("Полоса \"%1\" ссылается на несуществующую полосу \"%2\".")
                                  .arg(bands_[i].band->name, child));
    }
    // Follows the chain from every band. With A → B → C → B, the walk from A never returns to A
    // and stops when it holds four names for three bands; the walk from B comes back to B and
    // throws.
    for (size_t start = 0; start < bands_.size(); ++start) {
        QStringList chain{bands_[start].band->name};
        for (int at = bands_[start].child; at >= 0; at = bands_[size_t(at)].child) {
            chain << bands_[size_t(at)].band->name;
            if (size_t(at) == start)
                throw ReportError(QStringLiteral("Дочерние полосы замыкаются в круг: \"%1\".")
                                      .arg(chain.join(QStringLiteral("\" → \""))));
            if (chain.size() > int(bands_.size()))
                break; // a circle further on, found from one of its own bands
        }
    }
}

// The template is a flat list, so sections and detail groups follow from the order of the bands
// alone. The same walk notes in feeds_ which footers the rows of each data band count towards.
void ReportLayout::findSections()
{
    sections_.clear();
    feeds_.clear();
    // Points into sections_, whose elements may move when it grows, so startSection takes the
    // address anew each time. Null means that no section is open.
    Section *open = nullptr;
    auto startSection = [&] {
        sections_.push_back(Section());
        open = &sections_.back();
    };
    for (int i = 0; i < int(bands_.size()); ++i) {
        switch (bands_[size_t(i)].band->kind) {
        case BandKind::MasterHeader:
            startSection();
            open->header = i;
            break;
        case BandKind::MasterData:
            // Two master data bands in a row become two sections, printed one after the other.
            if (!open || open->data >= 0)
                startSection();
            open->data = i;
            break;
        case BandKind::DetailHeader:
        case BandKind::DetailData:
        case BandKind::DetailFooter: {
            if (!open)
                startSection();
            const BandKind kind = bands_[size_t(i)].band->kind;
            // A header always opens a group, and a data band does so when the last group already
            // has data; a footer joins the group before it. So header, data, footer, data gives
            // two groups, the second with data alone.
            if (open->details.empty() || (kind != BandKind::DetailFooter && open->details.back().data >= 0)
                || (kind == BandKind::DetailHeader))
                open->details.push_back(DetailGroup());
            DetailGroup &group = open->details.back();
            (kind == BandKind::DetailHeader ? group.header : kind == BandKind::DetailData ? group.data : group.footer) = i;
            if (kind == BandKind::DetailFooter && group.data >= 0)
                feeds_[group.data].push_back(i);
            break;
        }
        case BandKind::MasterFooter:
            if (!open)
                startSection();
            open->footer = i;
            if (open->data >= 0)
                feeds_[open->data].push_back(i);
            // The footer closes the section, so a detail or data band after it begins a new one.
            open = nullptr;
            break;
        default:
            break;
        }
    }
    // The summary and the page footer stand outside the sections, so the master rows of every
    // section feed them, while detail rows do not.
    for (const Section &section : sections_) {
        for (BandKind kind : {BandKind::ReportSummary, BandKind::PageFooter}) {
            if (section.data >= 0 && indexOf(kind) >= 0)
                feeds_[section.data].push_back(indexOf(kind));
        }
    }
}

// Gives the first band of the kind, or -1 when the template has none.
int ReportLayout::indexOf(BandKind kind) const
{
    for (size_t i = 0; i < bands_.size(); ++i) {
        if (bands_[i].band->kind == kind)
            return int(i);
    }
    return -1;
}

// Null means the band names no source: runSection() then prints a fixed number of rows and
// runDetail() prints nothing. A name that is not registered is an error instead.
ReportDataSource *ReportLayout::sourceOf(const ReportBand &band) const
{
    if (band.dataSource.isEmpty())
        return nullptr;
    ReportDataSource *source = sources_.value(band.dataSource.toLower());
    if (!source)
        throw ReportError(QStringLiteral("Источник данных \"%1\" полосы \"%2\" не зарегистрирован.")
                              .arg(band.dataSource, band.name));
    return source;
}

// Pages --------------------------------------------------------------------------------

void ReportLayout::newPage()
{
    const ReportPageSetup &page = report_.page;
    result_.pages.push_back(PreparedPage{page.pageSize(), {}});
    ++pageNumber_;
    y_ = page.margins.top();
    // The footer's room is taken off in advance: a page 297 high with a bottom margin of 10 and a
    // footer of 15 gives 272, which is where finishPage() puts the footer. The condition on the
    // first page must stay the same there and in restore().
    bottom_ = page.pageSize().height() - page.margins.bottom();
    const int footer = indexOf(BandKind::PageFooter);
    if (footer >= 0 && (pageNumber_ > 1 || bands_[size_t(footer)].band->printOnFirstPage))
        bottom_ -= bands_[size_t(footer)].band->height;
    column_ = 0;
    rowHeight_ = 0;
    bodyStarted_ = false;

    const int title = indexOf(BandKind::ReportTitle);
    const int header = indexOf(BandKind::PageHeader);
    if (pageNumber_ == 1 && title >= 0)
        printBand(title);
    if (header >= 0 && (pageNumber_ > 1 || bands_[size_t(header)].band->printOnFirstPage))
        printBand(header);
    const int columnHeader = indexOf(BandKind::ColumnHeader);
    if (columnHeader >= 0)
        printBand(columnHeader);
    // printBand() has set the flag for the headings. Clearing it makes the first band below them
    // count as the top of the page, so it is placed there even if it is too tall.
    bodyStarted_ = false;
}

// Places the footer with emitBand() directly, because printBand() would check for room and could
// start another page. The template's height is used even for a stretching band, since only that
// much was reserved.
void ReportLayout::finishPage()
{
    flushColumns();
    const int footer = indexOf(BandKind::PageFooter);
    if (footer < 0)
        return;
    const CompiledBand &band = bands_[size_t(footer)];
    if (pageNumber_ > 1 || band.band->printOnFirstPage) {
        const ReportPageSetup &page = report_.page;
        const double height = band.band->height;
        emitBand(band, page.margins.left(), page.pageSize().height() - page.margins.bottom() - height, height);
    }
    // Reset even when the first page leaves the footer out, so that its rows do not count on the
    // second page.
    resetAggregates(footer);
}

// Closes a partly filled row of columns by moving down by its tallest band. With no row open it
// leaves y_ alone, so it can be called repeatedly.
void ReportLayout::flushColumns()
{
    if (column_ > 0)
        y_ += rowHeight_;
    column_ = 0;
    rowHeight_ = 0;
}

// Data ---------------------------------------------------------------------------------

void ReportLayout::runSection(const Section &section)
{
    if (section.header >= 0)
        printBand(section.header);
    if (section.data >= 0) {
        const ReportBand &band = *bands_[size_t(section.data)].band;
        ReportDataSource *source = sourceOf(band);
        // Row numbers start again from 1 in each section.
        line_ = 0;
        if (source) {
            for (source->first(); !source->eof(); source->next()) {
                ++line_;
                runMasterRow(section);
            }
        } else {
            for (int row = 0; row < band.rows; ++row) {
                ++line_;
                runMasterRow(section);
            }
        }
        flushColumns();
    }
    if (section.footer >= 0) {
        printBand(section.footer);
        resetAggregates(section.footer);
    }
}

// Prints a master row with its details; if a row to be kept together has crossed onto another
// page, it is taken back and printed again on a fresh one. Rows set in columns are not kept
// together.
void ReportLayout::runMasterRow(const Section &section)
{
    const bool inColumns = report_.page.columns > 1;
    const bool keep = bands_[size_t(section.data)].band->keepTogether && !inColumns;
    const Mark before = mark();
    // runDetail() overwrites line_ with its own numbers. After master row 2 with five details it
    // would be 5, so it is put back to 2 and the next master row becomes 3.
    const int masterLine = line_;
    auto printRow = [&] {
        line_ = masterLine;
        // Fed after the row is placed, so that a page footer it pushes out does not count it.
        printBand(section.data, inColumns);
        feed(section.data);
        for (const DetailGroup &group : section.details)
            runDetail(group);
        line_ = masterLine;
    };
    printRow();
    // Pages and page numbers grow together, so a difference means a break within the row. A row
    // that already began at the top of its page is left split, as moving it would only split it
    // again.
    if (keep && pageNumber_ != int(before.pages) && before.bodyStarted) {
        // Restoring comes first, so that the old page's footer is drawn with totals that leave
        // this row out. The second printing rewinds the detail sources itself, and the master
        // source has not moved.
        restore(before);
        finishPage();
        newPage();
        printRow();
    }
}

void ReportLayout::runDetail(const DetailGroup &group)
{
    if (group.data < 0)
        return;
    ReportDataSource *source = sourceOf(*bands_[size_t(group.data)].band);
    if (!source)
        return;
    // Rewound before the header is printed, so fields in the header read the first detail row.
    source->first();
    if (source->eof())
        return;
    if (group.header >= 0)
        printBand(group.header);
    int line = 0;
    for (; !source->eof(); source->next()) {
        line_ = ++line;
        printBand(group.data);
        // Reads the arguments from the source's current row, so it must come before next().
        feed(group.data);
    }
    if (group.footer >= 0) {
        printBand(group.footer);
        resetAggregates(group.footer);
    }
}

// Bands --------------------------------------------------------------------------------

void ReportLayout::printBand(int index, bool inColumns)
{
    const CompiledBand &band = bands_[size_t(index)];
    // A band that is already at the top of a page does not leave an empty page behind.
    if (band.band->startNewPage && bodyStarted_) {
        finishPage();
        newPage();
    }
    const double height = bandHeight(band);
    const ReportPageSetup &page = report_.page;
    if (inColumns) {
        // Room is checked only at the first column, so the bands of one row of columns stay side
        // by side on the same page.
        if (column_ == 0 && y_ + height > bottom_ + tolerance && bodyStarted_) {
            finishPage();
            newPage();
        }
        // With a left margin of 10, columns 60 wide and a gap of 5, the third column (column_ is
        // 2) starts at 10 + 2 * 65 = 140.
        const double x = page.margins.left() + column_ * (page.columnWidth() + page.columnGap);
        emitBand(band, x, y_, height);
        rowHeight_ = qMax(rowHeight_, height);
        bodyStarted_ = true;
        if (++column_ >= page.columns)
            flushColumns();
        return;
    }
    // Open columns are closed before the check below, because that moves y_.
    flushColumns();
    // Without bodyStarted_ a band taller than the page would open new pages without end; as it is,
    // it is placed at the top and runs over.
    if (y_ + height > bottom_ + tolerance && bodyStarted_) {
        finishPage();
        newPage();
    }
    emitBand(band, page.margins.left(), y_, height);
    y_ += height;
    bodyStarted_ = true;
    // The child makes its own check for room, so it may land on the next page. linkChildren() has
    // ruled out circles, so the recursion ends.
    if (band.child >= 0)
        printBand(band.child);
}

// A stretching band grows to the lowest end of its wrapped texts: with a height of 10 and a text
// at y 2 that needs 14, it becomes 16. It never shrinks below the template's height.
double ReportLayout::bandHeight(const CompiledBand &band) const
{
    double height = band.band->height;
    if (!band.band->stretch)
        return height;
    for (const CompiledObject &compiled : band.objects) {
        const ReportObject &object = *compiled.object;
        if (!grows(object))
            continue;
        const QString text = compiled.text.evaluate(*this, object.format);
        height = qMax(height, object.rect.y() + TextMetrics::textHeight(object.font, object.rect.width(), text, true));
    }
    return height;
}

void ReportLayout::emitBand(const CompiledBand &band, double x, double y, double height)
{
    std::vector<ReportObject> &items = result_.pages.back().items;
    for (const CompiledObject &compiled : band.objects) {
        const ReportObject &object = *compiled.object;
        // Works on a copy, since the template's object serves every later row too.
        ReportObject item = object;
        item.name.clear();
        if (object.kind == ObjectKind::Text || object.kind == ObjectKind::Barcode) {
            item.text = compiled.text.evaluate(*this, object.kind == ObjectKind::Text ? object.format : QString());
            // An empty text is still needed when it draws a frame or a background.
            if (item.text.isEmpty() && !object.frames && !object.fillColor.isValid())
                continue;
        }
        item.rect.translate(x, y);
        // In a band grown from 10 to 16, a stretching object at y 2 becomes 14 high and so reaches
        // the band's lower edge.
        if (object.stretch)
            item.rect.setHeight(qMax(object.rect.height(), height - object.rect.y()));
        items.push_back(std::move(item));
    }
}

// Aggregates ---------------------------------------------------------------------------

void ReportLayout::feed(int bandIndex)
{
    // Adds the current row to the aggregates of each footer this band feeds; a band that feeds
    // none has no entry.
    const auto footers = feeds_.constFind(bandIndex);
    if (footers == feeds_.constEnd())
        return;
    for (int footer : *footers) {
        for (int slot : bands_[size_t(footer)].aggregateSlots) {
            Accumulator &acc = accumulators_[size_t(slot)];
            const QVariant value = ReportExpression::argument(acc.use, *this);
            // Nulls are skipped before counting, so the first real value is the one with count 1,
            // which MIN and MAX take without comparing.
            if (value.isNull() && acc.use.function != ReportExpression::Aggregate::Count)
                continue;
            ++acc.count;
            switch (acc.use.function) {
            case ReportExpression::Aggregate::Sum:
                acc.value = acc.value.toDouble() + value.toDouble();
                break;
            case ReportExpression::Aggregate::Count:
                acc.value = acc.count;
                break;
            case ReportExpression::Aggregate::Min:
            case ReportExpression::Aggregate::Max: {
                const bool less = ValueFormat::isNumeric(value) ? value.toDouble() < acc.value.toDouble()
                                                                 : value.toString() < acc.value.toString();
                const bool wantLess = acc.use.function == ReportExpression::Aggregate::Min;
                // For MAX an equal value also gives less == wantLess (both false), so the
                // inequality keeps the stored value from being replaced by an equal one.
                if (acc.count == 1 || (less == wantLess && value != acc.value))
                    acc.value = value;
                break;
            }
            }
        }
    }
}

// Both parts matter: a null value makes an empty SUM read as 0, and a zero count makes MIN and MAX
// start from the next value.
void ReportLayout::resetAggregates(int bandIndex)
{
    for (int slot : bands_[size_t(bandIndex)].aggregateSlots) {
        accumulators_[size_t(slot)].value = QVariant();
        accumulators_[size_t(slot)].count = 0;
    }
}

// The accumulators are copied whole, because printing the row both feeds them and, at a page
// break, resets those of the page footer.
ReportLayout::Mark ReportLayout::mark() const
{
    return Mark{result_.pages.size(), result_.pages.back().items.size(), y_, column_, rowHeight_, bodyStarted_,
                accumulators_};
}

void ReportLayout::restore(const Mark &mark)
{
    result_.pages.resize(mark.pages);
    result_.pages.back().items.resize(mark.items);
    pageNumber_ = int(mark.pages);
    y_ = mark.y;
    column_ = mark.column;
    rowHeight_ = mark.rowHeight;
    bodyStarted_ = mark.bodyStarted;
    accumulators_ = mark.accumulators;
    const int footer = indexOf(BandKind::PageFooter);
    // Computed anew because the page gone back to may be the first, which can lack the footer that
    // later pages have.
    bottom_ = report_.page.pageSize().height() - report_.page.margins.bottom();
    if (footer >= 0 && (pageNumber_ > 1 || bands_[size_t(footer)].band->printOnFirstPage))
        bottom_ -= bands_[size_t(footer)].band->height;
}

void ReportLayout::fillTotalPages()
{
    const QString total = QString::number(result_.pages.size());
    for (PreparedPage &page : result_.pages) {
        for (ReportObject &item : page.items) {
            if (item.text.contains(totalPagesMark))
                item.text.replace(totalPagesMark, total);
        }
    }
}

// Expression context -------------------------------------------------------------------

QVariant ReportLayout::field(const QString &alias, const QString &name) const
{
    const ReportDataSource *source = sources_.value(alias.toLower());
    if (!source)
        throw ReportError(QStringLiteral("Источник данных \"%1\" не зарегистрирован.").arg(alias));
    return source->value(name);
}

QVariant ReportLayout::variable(const QString &name) const
{
    if (name == QLatin1String("PAGE#"))
        return pageNumber_;
    // The page count is not known yet, so the text carries a mark that fillTotalPages() replaces.
    if (name == QLatin1String("TOTALPAGES"))
        return totalPagesMark;
    if (name == QLatin1String("DATE"))
        return ProgramClock::today();
    if (name == QLatin1String("TIME"))
        return ProgramClock::now().time().toString(QStringLiteral("hh:mm"));
    if (name == QLatin1String("TITLE"))
        return title_;
    // LINE# and every name not matched above give the number of the current row.
    return line_;
}

QVariant ReportLayout::aggregate(int slot) const
{
    const Accumulator &acc = accumulators_[size_t(slot)];
    // Without any values SUM gives 0 and COUNT gives 0, while MIN and MAX stay null.
    if (acc.value.isNull() && acc.use.function == ReportExpression::Aggregate::Sum)
        return 0;
    if (acc.use.function == ReportExpression::Aggregate::Count)
        return acc.count;
    return acc.value;
}
