/*
 * Scans a formula once from left to right and copies it to the output, replacing only the
 * references the map moves or drops. Quoted and bracketed runs are skipped whole, and the
 * remaining text is cut into words. A sheet prefix is held back until the word after it is known,
 * because it is kept with a moved reference but dropped with a lost one.
 */
#include "FormulaReferences.h"

namespace {

bool isWordChar(QChar c)
{
    // The dollar and the point belong to a word, so "$F$12" or a dotted name is judged as a whole
    // and not by a piece that looks like a cell.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.') || c == QLatin1Char('$');
}

qsizetype wordEnd(const QString &text, qsizetype from)
{
    while (from < text.size() && isWordChar(text[from]))
        ++from;
    return from;
}

// The end of a quoted run (string literal or sheet name) opened at from; a doubled
// quote stays inside.
qsizetype quotedEnd(const QString &text, qsizetype from)
{
    // A quote that is never closed runs to the end of the text.
    const QChar quote = text[from];
    for (qsizetype i = from + 1; i < text.size(); ++i) {
        if (text[i] != quote)
            continue;
        if (i + 1 < text.size() && text[i + 1] == quote)
            ++i;
        else
            return i + 1;
    }
    return text.size();
}

QString unquotedSheet(QStringView prefix)
{
    QString name = prefix.toString();
    // Inside the quotes an apostrophe is doubled: 'Jan''s' names the sheet Jan's.
    if (name.startsWith(QLatin1Char('\'')))
        name = name.mid(1, name.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    return name;
}

} // namespace

QString FormulaReferences::rewrite(const QString &formula, const QString &sheetName, const Map &map,
                                   const QString &goneText)
{
    QString out;
    out.reserve(formula.size() + 8);
    QString prefix; // "Sheet!" just read, waiting for its reference
    qsizetype i = 0;
    const qsizetype n = formula.size();
    while (i < n) {
        const QChar c = formula[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('[')) {
            // With no closing bracket indexOf gives -1, so end is 0 and the rest of the formula is
            // taken as one run.
            const qsizetype end = c == QLatin1Char('[') ? formula.indexOf(QLatin1Char(']'), i) + 1 : quotedEnd(formula, i);
            const qsizetype stop = end <= 0 ? n : end;
            // A string literal cannot name a sheet, so only the other runs become a prefix when
            // "!" follows.
            if (c != QLatin1Char('"') && stop < n && formula[stop] == QLatin1Char('!')) {
                prefix += formula.mid(i, stop + 1 - i);
                i = stop + 1;
                continue;
            }
            out += prefix + formula.mid(i, stop - i);
            prefix.clear();
            i = stop;
            continue;
        }
        if (!isWordChar(c) || (i > 0 && isWordChar(formula[i - 1]))) {
            out += prefix + c;
            prefix.clear();
            ++i;
            continue;
        }
        qsizetype end = wordEnd(formula, i);
        if (end < n && formula[end] == QLatin1Char('!')) {
            prefix += formula.mid(i, end + 1 - i);
            i = end + 1;
            continue;
        }
        // Both ends of an area are joined into one word, so that the map sees "A1:B2" as an area
        // and not as two cells.
        if (end + 1 < n && formula[end] == QLatin1Char(':') && isWordChar(formula[end + 1]))
            end = wordEnd(formula, end + 1);
        const QStringView word = QStringView(formula).mid(i, end - i);
        CellArea area;
        const bool function = end < n && formula[end] == QLatin1Char('(');
        const QString sheet = prefix.isEmpty() ? QString() : unquotedSheet(QStringView(prefix).chopped(1));
        const bool ours = sheet.isEmpty() || sheet.compare(sheetName, Qt::CaseInsensitive) == 0;
        // A word before "(" is a function even if it parses as a cell, as LOG10 does. Column-only
        // references such as "F:F" have row 0 and stay without asking the map.
        if (function || !ours || !CellArea::parse(word, area) || (area.first.row == 0)) {
            out += prefix;
            out += word;
        } else if (const std::optional<CellArea> moved = map(area)) {
            // The prefix is put back as it was written, quotes included.
            out += prefix + moved->text();
        } else {
            out += goneText;
        }
        prefix.clear();
        i = end;
    }
    // A prefix with nothing after it is still written out, so no text is lost.
    return out + prefix;
}
