/*
 * Turns a report template into XML and back. Reading goes through one stream reader that descends
 * from the root to the page and the bands, and from a band to its objects; each level takes its
 * attributes first and leaves the stream at its own end tag, so that the caller can go on to the
 * next sibling. Writing mirrors this and leaves out many attributes that equal the model's
 * defaults, which the reader then fills in again, so both halves must agree on names and defaults.
 * Failures in either direction are thrown as ReportError.
 */
#include "TemplateXml.h"

#include "ReportError.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <array>
#include <utility>

namespace {

// Written to the root element and required there on reading; files saved with one value are
// refused after it changes.
const QString formatName = QStringLiteral("velmar-report");

// Serves both directions. A new band kind needs a row here and a larger array size: without the
// row writeBand would leave out the kind attribute, and readBand would then refuse the band.
const std::array<std::pair<BandKind, const char *>, 12> bandNames{{
    {BandKind::ReportTitle, "ReportTitle"},
    {BandKind::PageHeader, "PageHeader"},
    {BandKind::ColumnHeader, "ColumnHeader"},
    {BandKind::MasterHeader, "MasterHeader"},
    {BandKind::MasterData, "MasterData"},
    {BandKind::DetailHeader, "DetailHeader"},
    {BandKind::DetailData, "DetailData"},
    {BandKind::DetailFooter, "DetailFooter"},
    {BandKind::MasterFooter, "MasterFooter"},
    {BandKind::PageFooter, "PageFooter"},
    {BandKind::ReportSummary, "ReportSummary"},
    {BandKind::Child, "Child"},
}};

// The element names of objects, for both directions. A kind without a row would open no element in
// writeObject, whose closing call would then end the band instead.
const std::array<std::pair<ObjectKind, const char *>, 5> objectNames{{
    {ObjectKind::Text, "text"},
    {ObjectKind::Line, "line"},
    {ObjectKind::Rectangle, "rect"},
    {ObjectKind::Picture, "picture"},
    {ObjectKind::Barcode, "barcode"},
}};

QString number(double value)
{
    return QString::number(value, 'g', 10);
}

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Left and right together, 1 | 4 = 5, give "lr"; all four sides, 15, give "ltrb"; no sides give an
// empty string.
QString framesText(int frames)
{
    QString text;
    if (frames & FrameLeft)
        text += QLatin1Char('l');
    if (frames & FrameTop)
        text += QLatin1Char('t');
    if (frames & FrameRight)
        text += QLatin1Char('r');
    if (frames & FrameBottom)
        text += QLatin1Char('b');
    return text;
}

// Order and repetition of the letters do not matter, and other characters are ignored, so an
// absent attribute, read as an empty string, means no frame.
int framesOf(const QString &text)
{
    int frames = 0;
    for (QChar side : text) {
        if (side == QLatin1Char('l'))
            frames |= FrameLeft;
        else if (side == QLatin1Char('t'))
            frames |= FrameTop;
        else if (side == QLatin1Char('r'))
            frames |= FrameRight;
        else if (side == QLatin1Char('b'))
            frames |= FrameBottom;
    }
    return frames;
}

// Reduces the flags to one word per axis, with left and vcenter as the fallbacks: 0x0081 becomes
// "left vcenter". Flags without a word here, such as Qt::AlignJustify, are not kept.
QString alignmentText(int alignment)
{
    QString horizontal = QStringLiteral("left");
    if (alignment & Qt::AlignHCenter)
        horizontal = QStringLiteral("center");
    else if (alignment & Qt::AlignRight)
        horizontal = QStringLiteral("right");
    QString vertical = QStringLiteral("vcenter");
    if (alignment & Qt::AlignTop)
        vertical = QStringLiteral("top");
    else if (alignment & Qt::AlignBottom)
        vertical = QStringLiteral("bottom");
    return horizontal + QLatin1Char(' ') + vertical;
}

// The reverse of alignmentText. "left" and "vcenter" need no branch because they are the starting
// values; "center" concerns the horizontal axis alone. Unknown words are skipped, and the last
// word for an axis wins.
int alignmentOf(const QString &text)
{
    int horizontal = Qt::AlignLeft;
    int vertical = Qt::AlignVCenter;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (word == QLatin1String("center"))
            horizontal = Qt::AlignHCenter;
        else if (word == QLatin1String("right"))
            horizontal = Qt::AlignRight;
        else if (word == QLatin1String("top"))
            vertical = Qt::AlignTop;
        else if (word == QLatin1String("bottom"))
            vertical = Qt::AlignBottom;
    }
    return horizontal | vertical;
}

// Reading ----------------------------------------------------------------------------

class Reader
{
public:
    Reader(const QByteArray &xml, const QString &fileName) : xml_(xml), fileName_(fileName) {}

    // Reads from the root element down. The stream cannot go back, so a Reader serves for a single
    // call.
    ReportTemplate read()
    {
        // Input without a root element, an empty file for instance, is refused here as well.
        if (!xml_.readNextStartElement() || xml_.name() != QLatin1String("report")
            || attribute("format") != formatName)
            fail(QStringLiteral("это не шаблон отчёта программы"));
        // A missing version becomes an empty string, which toInt rejects, so it is refused like a
        // version that is too new.
        bool ok = false;
        const int fileVersion = attribute("version").toInt(&ok);
        if (!ok || fileVersion < 1 || fileVersion > TemplateXml::version)
            fail(QStringLiteral("версия шаблона %1 не поддерживается").arg(attribute("version")));
        ReportTemplate report;
        // The page and the bands may come in any order; bands keep the order of the document.
        // Without a page element the defaults of ReportPageSetup stand.
        while (xml_.readNextStartElement()) {
            if (xml_.name() == QLatin1String("page"))
                readPage(report.page);
            else if (xml_.name() == QLatin1String("band"))
                report.bands.push_back(readBand());
            else
                fail(QStringLiteral("неизвестный элемент <%1>").arg(xml_.name()));
        }
        // The loop ends in the same way at the closing tag and at broken XML, so the two are told
        // apart here. This also catches errors met inside a page, a band or an object, since the
        // stream stays in its error state.
        if (xml_.hasError())
            failXml();
        return report;
    }

private:
    // Reports the line the stream stands on, so a check should fail before the stream moves past
    // the element at fault.
    [[noreturn]] void fail(const QString &why, const QString &details = QString())
    {
        const QString line = QStringLiteral("строка %1").arg(xml_.lineNumber());
        throw ReportError(QStringLiteral("Шаблон отчёта \"%1\" не читается: %2 (%3).")
                              .arg(fileName_, why, details.isEmpty() ? line : line + QStringLiteral(": ") + details));
    }

    // The XML reader's own text is English: it follows the Russian reason as a detail.
    [[noreturn]] void failXml()
    {
        // The final full stop goes because the details end up inside parentheses, before the
        // message's own full stop.
        QString details = xml_.errorString();
        if (details.endsWith(QLatin1Char('.')))
            details.chop(1);
        // No case needs a break, since fail() does not return.
        switch (xml_.error()) {
        case QXmlStreamReader::PrematureEndOfDocumentError:
            fail(QStringLiteral("файл оборван"), details);
        case QXmlStreamReader::UnexpectedElementError:
            fail(QStringLiteral("неожиданный элемент"), details);
        default:
            fail(QStringLiteral("разметка XML нарушена"), details);
        }
    }

    // Looks at the start tag the stream stands on, so it must be used before the next element or
    // the content is read. A missing attribute gives an empty string; has() tells it from one that
    // is present but empty.
    QString attribute(const char *name) const { return xml_.attributes().value(QLatin1String(name)).toString(); }
    bool has(const char *name) const { return xml_.attributes().hasAttribute(QLatin1String(name)); }

    // The fallback is for an absent attribute; one that is present but empty or malformed, such as
    // "10,5" with a comma, is an error.
    double numberAt(const char *name, double fallback)
    {
        if (!has(name))
            return fallback;
        bool ok = false;
        const double value = attribute(name).toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("атрибут %1 не число").arg(QLatin1String(name)));
        return value;
    }

    // Unlike numbers, flags are not checked: a present value other than "1", even "true", reads as
    // false.
    bool flagAt(const char *name, bool fallback) const
    {
        return has(name) ? attribute(name) == QLatin1String("1") : fallback;
    }

    // An invalid QColor means no fill in the model, so an unreadable colour is refused instead of
    // being stored as one.
    QColor colourAt(const char *name, const QColor &fallback)
    {
        if (!has(name))
            return fallback;
        const QColor colour = QColor::fromString(attribute(name));
        if (!colour.isValid())
            fail(QStringLiteral("неверный цвет %1").arg(attribute(name)));
        return colour;
    }

    // Fills the page in place, so its present values serve as fallbacks for the size and the
    // margins.
    void readPage(ReportPageSetup &page)
    {
        page.size = QSizeF(numberAt("width", page.size.width()), numberAt("height", page.size.height()));
        // The size stays as written and is turned later by pageSize(): 210 by 297 with landscape
        // lies as 297 by 210.
        page.landscape = attribute("orientation") == QLatin1String("landscape");
        page.margins = QMarginsF(numberAt("left", page.margins.left()), numberAt("top", page.margins.top()),
                                 numberAt("right", page.margins.right()), numberAt("bottom", page.margins.bottom()));
        // The fraction is cut off: 2.9 gives 2 columns, while 0.5 gives 0 and is refused below.
        page.columns = int(numberAt("columns", 1));
        page.columnGap = numberAt("column-gap", 0);
        if (page.size.width() <= 0 || page.size.height() <= 0 || page.columns < 1)
            fail(QStringLiteral("неверный размер страницы"));
        // Moves on to the page's end tag, ignoring nested elements. Without it the loop in read()
        // would meet that end tag, take it for the end of the report and miss the bands that
        // follow.
        xml_.skipCurrentElement();
    }

    // Expects the stream on the band's start tag and leaves it on the end tag.
    ReportBand readBand()
    {
        ReportBand band;
        const QString kind = attribute("kind");
        bool known = false;
        for (const auto &[value, name] : bandNames) {
            if (kind == QLatin1String(name)) {
                band.kind = value;
                known = true;
            }
        }
        // A band without a kind attribute fails here too, as its kind is an empty string.
        if (!known)
            fail(QStringLiteral("неизвестная полоса \"%1\"").arg(kind));
        band.name = attribute("name");
        band.height = numberAt("height", band.height);
        band.dataSource = attribute("source");
        band.rows = int(numberAt("rows", 0));
        band.stretch = flagAt("stretch", false);
        band.keepTogether = flagAt("keep-together", false);
        band.startNewPage = flagAt("new-page", false);
        band.printOnFirstPage = flagAt("first-page", true);
        band.child = attribute("child");
        // This moves the stream off the band's start tag, so the band's attributes have to be read
        // above. An XML error also ends the loop and is reported by read().
        while (xml_.readNextStartElement())
            band.objects.push_back(readObject());
        return band;
    }

    ReportObject readObject()
    {
        ReportObject object;
        bool known = false;
        for (const auto &[value, name] : objectNames) {
            if (xml_.name() == QLatin1String(name)) {
                object.kind = value;
                known = true;
            }
        }
        if (!known)
            fail(QStringLiteral("неизвестный объект <%1>").arg(xml_.name()));
        object.name = attribute("name");
        object.rect = QRectF(numberAt("x", 0), numberAt("y", 0), numberAt("width", 0), numberAt("height", 0));
        object.format = attribute("format");
        // Tested first because an absent attribute reads as an empty string, which would replace
        // the default family.
        if (has("font"))
            object.font.family = attribute("font");
        object.font.size = numberAt("size", object.font.size);
        object.font.bold = flagAt("bold", false);
        object.font.italic = flagAt("italic", false);
        object.font.underline = flagAt("underline", false);
        if (has("align"))
            object.alignment = alignmentOf(attribute("align"));
        object.wordWrap = flagAt("wrap", false);
        object.stretch = flagAt("stretch", false);
        object.frames = framesOf(attribute("frames"));
        object.frameWidth = numberAt("frame-width", object.frameWidth);
        object.frameColor = colourAt("frame-color", object.frameColor);
        // The fallback is an invalid colour, which stands for no fill.
        object.fillColor = colourAt("fill", QColor());
        object.textColor = colourAt("color", object.textColor);
        object.barcodeType = attribute("type");
        // Moves to the object's end tag, so it comes after the attributes. A nested element puts
        // the stream into an error, which read() reports as an unexpected element.
        const QString content = xml_.readElementText();
        // Picture bytes travel as Base64, since XML text cannot carry arbitrary binary data; they
        // are not checked to be an image here.
        if (object.kind == ObjectKind::Picture)
            object.picture = QByteArray::fromBase64(content.toLatin1());
        else
            object.text = content;
        return object;
    }

    // The position in the document, shared by all the read methods.
    QXmlStreamReader xml_;
    QString fileName_;
};

// Writing ----------------------------------------------------------------------------

void writePage(QXmlStreamWriter &xml, const ReportPageSetup &page)
{
    xml.writeStartElement(QStringLiteral("page"));
    xml.writeAttribute(QStringLiteral("width"), number(page.size.width()));
    xml.writeAttribute(QStringLiteral("height"), number(page.size.height()));
    xml.writeAttribute(QStringLiteral("orientation"),
                       page.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    xml.writeAttribute(QStringLiteral("left"), number(page.margins.left()));
    xml.writeAttribute(QStringLiteral("top"), number(page.margins.top()));
    xml.writeAttribute(QStringLiteral("right"), number(page.margins.right()));
    xml.writeAttribute(QStringLiteral("bottom"), number(page.margins.bottom()));
    // For a single column the gap has no effect on columnWidth(), so it is left out and reads back
    // as 0.
    if (page.columns != 1) {
        xml.writeAttribute(QStringLiteral("columns"), QString::number(page.columns));
        xml.writeAttribute(QStringLiteral("column-gap"), number(page.columnGap));
    }
    xml.writeEndElement();
}

void writeObject(QXmlStreamWriter &xml, const ReportObject &object)
{
    // The yardstick for leaving attributes out: what equals a default object is not written, and
    // the reader starts from the same defaults. Changing a default in ReportObject therefore
    // changes the meaning of saved files that omit the attribute.
    const ReportObject plain;
    for (const auto &[value, name] : objectNames) {
        if (value == object.kind)
            xml.writeStartElement(QLatin1String(name));
    }
    // Adds to the start tag that is still open, so the calls must come before the content is
    // written.
    auto put = [&xml](const char *name, const QString &value) { xml.writeAttribute(QLatin1String(name), value); };
    if (!object.name.isEmpty())
        put("name", object.name);
    put("x", number(object.rect.x()));
    put("y", number(object.rect.y()));
    put("width", number(object.rect.width()));
    put("height", number(object.rect.height()));
    if (!object.barcodeType.isEmpty())
        put("type", object.barcodeType);
    if (!object.format.isEmpty())
        put("format", object.format);
    if (object.font.family != plain.font.family)
        put("font", object.font.family);
    if (object.font.size != plain.font.size)
        put("size", number(object.font.size));
    if (object.font.bold)
        put("bold", flag(true));
    if (object.font.italic)
        put("italic", flag(true));
    if (object.font.underline)
        put("underline", flag(true));
    if (object.alignment != plain.alignment)
        put("align", alignmentText(object.alignment));
    if (object.wordWrap)
        put("wrap", flag(true));
    if (object.stretch)
        put("stretch", flag(true));
    if (object.frames)
        put("frames", framesText(object.frames));
    if (object.frameWidth != plain.frameWidth)
        put("frame-width", number(object.frameWidth));
    // HexArgb keeps the transparency, which the plain form of the name would lose.
    if (object.frameColor != plain.frameColor)
        put("frame-color", object.frameColor.name(QColor::HexArgb));
    if (object.fillColor.isValid())
        put("fill", object.fillColor.name(QColor::HexArgb));
    if (object.textColor != plain.textColor)
        put("color", object.textColor.name(QColor::HexArgb));
    // The content is written without added spaces, because the reader takes the element's text
    // literally.
    if (object.kind == ObjectKind::Picture)
        xml.writeCharacters(QString::fromLatin1(object.picture.toBase64()));
    else
        xml.writeCharacters(object.text);
    xml.writeEndElement();
}

void writeBand(QXmlStreamWriter &xml, const ReportBand &band)
{
    xml.writeStartElement(QStringLiteral("band"));
    for (const auto &[value, name] : bandNames) {
        if (value == band.kind)
            xml.writeAttribute(QStringLiteral("kind"), QLatin1String(name));
    }
    if (!band.name.isEmpty())
        xml.writeAttribute(QStringLiteral("name"), band.name);
    xml.writeAttribute(QStringLiteral("height"), number(band.height));
    if (!band.dataSource.isEmpty())
        xml.writeAttribute(QStringLiteral("source"), band.dataSource);
    if (band.rows)
        xml.writeAttribute(QStringLiteral("rows"), QString::number(band.rows));
    if (band.stretch)
        xml.writeAttribute(QStringLiteral("stretch"), flag(true));
    if (band.keepTogether)
        xml.writeAttribute(QStringLiteral("keep-together"), flag(true));
    if (band.startNewPage)
        xml.writeAttribute(QStringLiteral("new-page"), flag(true));
    // Here the default is true, so the attribute is written for the opposite case, as "0".
    if (!band.printOnFirstPage)
        xml.writeAttribute(QStringLiteral("first-page"), flag(false));
    if (!band.child.isEmpty())
        xml.writeAttribute(QStringLiteral("child"), band.child);
    // Objects come last: once a nested element has begun, the band's start tag takes no more
    // attributes.
    for (const ReportObject &object : band.objects)
        writeObject(xml, object);
    xml.writeEndElement();
}

} // namespace

ReportTemplate TemplateXml::readFile(const QString &fileName)
{
    QFile file(fileName);
    // Tested apart from opening, so that a missing file gets its own message instead of the
    // system's error text.
    if (!file.exists())
        throw ReportError(QStringLiteral("Не удалось открыть шаблон отчёта \"%1\": файла нет.").arg(fileName));
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Не удалось открыть шаблон отчёта \"%1\": файл не читается (%2).")
                              .arg(fileName, file.errorString()));
    return fromXml(file.readAll(), fileName);
}

// QSaveFile collects the data in a temporary file and replaces the target on commit. The
// conditions run in order, so a failed open or write skips the commit and leaves an earlier file
// as it was.
void TemplateXml::writeFile(const ReportTemplate &report, const QString &fileName)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(toXml(report)) < 0 || !file.commit())
        throw ReportError(QStringLiteral("Не удалось записать шаблон отчёта \"%1\": %2.").arg(fileName, file.errorString()));
}

// The file name serves for error messages alone; nothing is opened here.
ReportTemplate TemplateXml::fromXml(const QByteArray &xml, const QString &fileName)
{
    return Reader(xml, fileName).read();
}

QByteArray TemplateXml::toXml(const ReportTemplate &report)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    // Indentation keeps the file readable; the reader skips the white space between elements.
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("report"));
    xml.writeAttribute(QStringLiteral("format"), formatName);
    // The current version is written whatever version the template was read from, so saving an
    // older file raises its number.
    xml.writeAttribute(QStringLiteral("version"), QString::number(version));
    writePage(xml, report.page);
    for (const ReportBand &band : report.bands)
        writeBand(xml, band);
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}
