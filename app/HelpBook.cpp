/*
 * Loads a folder of help pages into memory once, in the constructor, and answers every later
 * question from that copy, so a change on disk is not seen until a new object is made. The text of
 * the project file gives both the start page and the list of pages to read, while the contents and
 * the index go through one shared sitemap parser. Searching and titles then work on the stored
 * pages alone and touch no files.
 */
#include "HelpBook.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>

HelpBook::HelpBook(const QString &folder) : folder_(folder)
{
    const QString project = read(QDir(folder).filePath(QStringLiteral("help.hhp")));
    // The multiline option lets ^ match at the start of each line, not just at the start of the
    // text. Without a match captured(1) is empty, and so is the start page.
    const QRegularExpression topic(QStringLiteral("^Default topic=(.+)$"), QRegularExpression::MultilineOption);
    startPage_ = topic.match(project).captured(1).trimmed();
    contents_ = sitemap(read(QDir(folder).filePath(QStringLiteral("toc.hhc"))));
    index_ = sitemap(read(QDir(folder).filePath(QStringLiteral("index.hhk"))));
    readPages(project);
}

// In the charset that the file names in its head, UTF-8 when it names none.
QString HelpBook::read(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray data = file.readAll();
    // The decoder is invalid when the named charset is one that Qt cannot decode; the text is then
    // read as UTF-8.
    QStringDecoder decoder = QStringDecoder::decoderForHtml(data);
    return decoder.isValid() ? decoder.decode(data) : QString::fromUtf8(data);
}

// The sitemap of a contents or index file: each <object type="text/sitemap">
// with its "Name" and "Local" parameters, nested as the <ul> lists nest.
QList<HelpBook::Entry> HelpBook::sitemap(const QString &text)
{
    static const QRegularExpression token(
        QStringLiteral("<ul>|</ul>|<object type=\"text/sitemap\">(.*?)</object>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression param(QStringLiteral("<param name=\"(Name|Local)\" value=\"([^\"]*)\">"),
                                          QRegularExpression::CaseInsensitiveOption);
    QList<Entry> root;
    // A stack of the open lists, innermost last. Its pointers stay valid because entries are
    // appended to the innermost list only, and no list inside that one is on the stack at that
    // time.
    QList<QList<Entry> *> levels{&root};
    int depth = 0;
    for (auto it = token.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Four characters tell the three kinds apart: "<ul>", "</ul" and, for an entry, "<obj".
        const QString tag = match.captured(0).left(4).toLower();
        if (tag == QLatin1String("<ul>")) {
            // The first list is the top level; a later one nests under the entry before it.
            if (++depth > 1 && !levels.last()->isEmpty())
                levels << &levels.last()->last().children;
            continue;
        }
        if (tag == QLatin1String("</ul")) {
            // For "<ul> A <ul> B </ul> C </ul>" the second <ul> makes A's children the open list,
            // the first </ul> brings depth to 1 and drops it again, so C lands beside A. The last
            // </ul> brings depth to 0 and keeps the root.
            if (--depth >= 1 && levels.size() > 1)
                levels.removeLast();
            continue;
        }
        Entry entry;
        for (auto p = param.globalMatch(match.captured(1)); p.hasNext();) {
            // Parsing the value as HTML turns entities into characters, "&amp;" into "&". A
            // parameter that is repeated leaves its last value.
            const QRegularExpressionMatch value = p.next();
            (value.captured(1).compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0 ? entry.name : entry.page) =
                QTextDocumentFragment::fromHtml(value.captured(2)).toPlainText();
        }
        levels.last()->append(entry);
    }
    return root;
}

// The pages of the project's [FILES] section.
void HelpBook::readPages(const QString &project)
{
    const QStringList lines = project.section(QStringLiteral("[FILES]"), 1).split(QLatin1Char('\n'));
    for (QString file : lines) {
        file = file.trimmed();
        // The header of the next section ends the list.
        if (file.startsWith(QLatin1Char('[')))
            break;
        if (!file.endsWith(QLatin1String(".htm")) && !file.endsWith(QLatin1String(".html")))
            continue;
        QTextDocument document;
        document.setHtml(read(QDir(folder_).filePath(file)));
        // A listed page that cannot be read still gets an entry, without title or text. The text
        // is lowered here once, so that search only has to lower the words.
        pages_.append({file, document.metaInformation(QTextDocument::DocumentTitle),
                       document.toPlainText().toLower()});
    }
}

QStringList HelpBook::search(const QString &words) const
{
    const QStringList wanted = words.toLower().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (wanted.isEmpty())
        return {};
    QList<QPair<int, int>> found; // hits, page number
    for (int i = 0; i < pages_.size(); ++i) {
        int hits = 0;
        for (const QString &word : wanted) {
            // Counts substrings, so "sale" is also found in "sales". Pages with 3 and 2 hits for
            // two words score 5; one with 9 and 0 is left out.
            const int count = int(pages_.at(i).text.count(word));
            if (count == 0) {
                hits = 0;
                break;
            }
            hits += count;
        }
        if (hits > 0)
            found.append({hits, i});
    }
    // The stable sort keeps pages with equal hits in the order of the project file.
    std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QStringList result;
    for (const auto &[hits, i] : found)
        result << pages_.at(i).file;
    return result;
}

QString HelpBook::title(const QString &page) const
{
    for (const Page &p : pages_) {
        if (p.file == page)
            return p.title.isEmpty() ? page : p.title;
    }
    return page;
}
