/*
 * Loads the workbook part of an archive and keeps its parsed tree for as long as the object lives,
 * so that callers can edit the defined names in place. The constructor finds that part through the
 * package's root relationships, then follows the workbook's own relationships to the sheets and
 * the shared strings. Later lookups use the kept tree and lists, while relation queries read the
 * archive again at each call. Asking for recalculation changes the tree and sets a flag; the
 * archive is written to in save(), which also takes the calculation chain out when the flag is
 * set.
 */
#include "XlsxWorkbook.h"

#include "XlsxError.h"
#include "XmlLocal.h"
#include "XmlReason.h"

#include <cstring>
#include <sstream>

namespace {

const char *const officeDocumentType = "/officeDocument";

// A relationship's Type is a long URI whose beginning differs between the transitional and the
// strict form of the format, so just its end is compared. The leading slash in "/calcChain" makes
// the match begin at a whole path step.
bool typeIs(pugi::xml_node relationship, const char *type)
{
    const char *value = relationship.attribute("Type").value();
    const size_t length = std::strlen(value);
    const size_t suffix = std::strlen(type);
    return length >= suffix && std::strcmp(value + length - suffix, type) == 0;
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". A part without a slash has slash == -1, so
// left(0) is empty and the result begins with "_rels/".
QString relsPartOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// A quoted sheet name doubles the apostrophes inside it: 'Д''Арк' becomes Д'Арк. A name without
// the outer quotes is returned as it is.
QString unquoted(QString sheet)
{
    if (sheet.startsWith(QLatin1Char('\'')) && sheet.endsWith(QLatin1Char('\'')))
        sheet = sheet.mid(1, sheet.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    return sheet;
}

} // namespace

XlsxWorkbook::XlsxWorkbook(XlsxArchive &archive) : archive_(archive)
{
    const QStringList documents = relationTargets(QString(), officeDocumentType);
    // The conventional place serves when the root relationships are absent or name no workbook.
    // workbookPart_ has to be set before readSheets() and readSharedStrings(), which resolve their
    // targets against it.
    workbookPart_ = documents.isEmpty() ? QStringLiteral("xl/workbook.xml") : documents.first();
    load(workbook_, workbookPart_);
    readSheets();
    readSharedStrings();
}

pugi::xml_document &XlsxWorkbook::load(pugi::xml_document &document, const QString &part) const
{
    if (!archive_.contains(part))
        throw XlsxError(QStringLiteral("нет части %1").arg(part));
    const QByteArray data = archive_.entry(part);
    // load_buffer() parses a copy of its own, so the tree stays valid after data is gone.
    const pugi::xml_parse_result result = document.load_buffer(data.constData(), size_t(data.size()),
                                                               XmlLocal::parseOptions());
    if (!result)
        throw XlsxError(QStringLiteral("часть %1 повреждена: %2").arg(part, XmlReason::of(result)));
    return document;
}

// Relationship targets are relative to the folder of the part that owns them, while archive names
// start at the root without a slash. From "xl/worksheets/sheet1.xml" the target
// "../drawings/drawing1.xml" drops "worksheets" and gives "xl/drawings/drawing1.xml";
// "/xl/styles.xml" just loses its slash. An empty fromPart stands for the package root and leaves
// a plain target unchanged.
QString XlsxWorkbook::resolve(const QString &fromPart, const QString &target)
{
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    QStringList path = fromPart.split(QLatin1Char('/'));
    path.removeLast();
    for (const QString &step : target.split(QLatin1Char('/'))) {
        if (step == QLatin1String(".."))
            path.removeLast();
        else if (step != QLatin1String("."))
            path << step;
    }
    return path.join(QLatin1Char('/'));
}

QStringList XlsxWorkbook::relationTargets(const QString &part, const char *type) const
{
    QStringList targets;
    const QString rels = part.isEmpty() ? QStringLiteral("_rels/.rels") : relsPartOf(part);
    // A part without a relationships file simply has no relations, which is not an error here;
    // relationTarget() throws in the same case.
    if (!archive_.contains(rels))
        return targets;
    pugi::xml_document document;
    load(document, rels);
    // External targets lie outside the package, so they must not be resolved to archive names.
    for (pugi::xml_node node : document.document_element().children())
        if (XmlLocal::is(node, "Relationship") && typeIs(node, type)
            && std::strcmp(node.attribute("TargetMode").value(), "External") != 0)
            targets << resolve(part, text(node.attribute("Target").value()));
    return targets;
}

QString XlsxWorkbook::relationTarget(const QString &part, const QString &id) const
{
    pugi::xml_document document;
    load(document, relsPartOf(part));
    for (pugi::xml_node node : document.document_element().children())
        if (XmlLocal::is(node, "Relationship") && text(node.attribute("Id").value()) == id)
            return resolve(part, text(node.attribute("Target").value()));
    return QString();
}

void XlsxWorkbook::readSheets()
{
    const pugi::xml_node list = XmlLocal::child(workbook_.document_element(), "sheets");
    for (pugi::xml_node node = XmlLocal::child(list, "sheet"); node; node = XmlLocal::next(node, "sheet")) {
        QString id;
        // The relationship id carries a namespace prefix that the writing program may choose, so
        // the attribute is found by what follows the colon. The plain sheetId attribute has no
        // colon and is passed over.
        for (pugi::xml_attribute attribute : node.attributes()) {
            const char *name = attribute.name();
            const char *colon = std::strchr(name, ':');
            if (colon && std::strcmp(colon + 1, "id") == 0)
                id = text(attribute.value());
        }
        const QString part = relationTarget(workbookPart_, id);
        // A sheet whose part cannot be found is left out, so an index into sheets_ need not equal
        // the sheet's place in the workbook.
        if (!part.isEmpty() && archive_.contains(part))
            sheets_.push_back({text(node.attribute("name").value()), part});
    }
}

void XlsxWorkbook::readSharedStrings()
{
    const QStringList parts = relationTargets(workbookPart_, "/sharedStrings");
    if (parts.isEmpty())
        return;
    pugi::xml_document document;
    load(document, parts.first());
    for (pugi::xml_node item = XmlLocal::child(document.document_element(), "si"); item;
         item = XmlLocal::next(item, "si")) {
        QString value;
        // A string is either one "t" or a row of formatted runs "r", each with its own "t"; the
        // pieces are joined and the formatting is dropped. Phonetic hints ("rPh") match neither
        // name and stay out of the text.
        for (pugi::xml_node node : item.children()) {
            if (XmlLocal::is(node, "t"))
                value += text(node.child_value());
            else if (XmlLocal::is(node, "r"))
                value += text(XmlLocal::child(node, "t").child_value());
        }
        // Cells refer to shared strings by position, so an empty item is added too; skipping it
        // would shift every later index.
        sharedStrings_ << value;
    }
}

QString XlsxWorkbook::sharedString(int index) const
{
    return index >= 0 && index < sharedStrings_.size() ? sharedStrings_[index] : QString();
}

std::vector<pugi::xml_node> XlsxWorkbook::definedNames() const
{
    std::vector<pugi::xml_node> names;
    const pugi::xml_node list = XmlLocal::child(workbook_.document_element(), "definedNames");
    for (pugi::xml_node node = XmlLocal::child(list, "definedName"); node; node = XmlLocal::next(node, "definedName"))
        names.push_back(node);
    return names;
}

bool XlsxWorkbook::namedArea(const QString &name, NamedArea &area) const
{
    for (pugi::xml_node node : definedNames()) {
        if (text(node.attribute("name").value()).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        const QString value = text(node.child_value());
        // The last '!' is the separator, because a quoted sheet name may contain one itself.
        const qsizetype bang = value.lastIndexOf(QLatin1Char('!'));
        if (bang < 0)
            return false;
        // The first definition with a matching name decides the result. The sheet is stored before
        // the area is parsed, so the caller must not use area when the result is false.
        area.sheet = unquoted(value.left(bang));
        return CellArea::parse(QStringView(value).mid(bang + 1), area.area) && area.area.first.row > 0;
    }
    return false;
}

QStringList XlsxWorkbook::relatedParts(const QString &part, const char *type) const
{
    return relationTargets(part, type);
}

void XlsxWorkbook::recalculateOnOpen()
{
    pugi::xml_node root = workbook_.document_element();
    pugi::xml_node calc = XmlLocal::child(root, "calcPr");
    if (!calc) {
        // The schema fixes the order of the workbook's children, and calcPr has to follow these
        // four. The names are tried in that order, so after ends on the last one present: with
        // "sheets" and "definedNames" in the file, calcPr goes behind "definedNames".
        pugi::xml_node after;
        for (const char *name : {"sheets", "functionGroups", "externalReferences", "definedNames"})
            if (pugi::xml_node node = XmlLocal::child(root, name))
                after = node;
        calc = root.insert_child_after(XmlLocal::sameNamespace(root, "calcPr").c_str(), after);
    }
    if (!calc.attribute("fullCalcOnLoad"))
        calc.append_attribute("fullCalcOnLoad");
    calc.attribute("fullCalcOnLoad").set_value("1");
    dropCalcChain_ = true;
}

QByteArray XlsxWorkbook::serialized(const pugi::xml_document &document)
{
    std::ostringstream stream;
    // Raw format adds no indentation or line breaks, so no whitespace appears that the tree does
    // not hold.
    document.save(stream, "", pugi::format_raw, pugi::encoding_utf8);
    const std::string data = stream.str();
    return QByteArray(data.data(), qsizetype(data.size()));
}

void XlsxWorkbook::save()
{
    archive_.setEntry(workbookPart_, serialized(workbook_));
    if (!dropCalcChain_)
        return;
    // The chain's name has to be read before its relationship is removed below; it is needed for
    // both the archive entry and the content type.
    const QStringList chains = relationTargets(workbookPart_, "/calcChain");
    if (chains.isEmpty())
        return;
    // The chain lists the cells that hold formulas and no longer fits once they have moved. Its
    // relationship and content type entry go with it, since either would otherwise point at an
    // absent part.
    archive_.remove(chains.first());
    pugi::xml_document rels;
    load(rels, relsPartOf(workbookPart_));
    for (pugi::xml_node node = rels.document_element().first_child(); node;) {
        // The next sibling is taken first, because remove_child() destroys the node and its links.
        const pugi::xml_node next = node.next_sibling();
        if (XmlLocal::is(node, "Relationship") && typeIs(node, "/calcChain"))
            rels.document_element().remove_child(node);
        node = next;
    }
    archive_.setEntry(relsPartOf(workbookPart_), serialized(rels));
    pugi::xml_document types;
    load(types, QStringLiteral("[Content_Types].xml"));
    // Content types name parts with a leading slash, archive entries without: "xl/calcChain.xml"
    // is sought as "/xl/calcChain.xml".
    const QString partName = QLatin1Char('/') + chains.first();
    for (pugi::xml_node node = types.document_element().first_child(); node;) {
        const pugi::xml_node next = node.next_sibling();
        if (XmlLocal::is(node, "Override") && text(node.attribute("PartName").value()) == partName)
            types.document_element().remove_child(node);
        node = next;
    }
    archive_.setEntry(QStringLiteral("[Content_Types].xml"), serialized(types));
}
