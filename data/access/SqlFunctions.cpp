#include "SqlFunctions.h"

#include "DateSerial.h"

#include <sqlite3.h>

namespace {

QString textArgument(sqlite3_value *value)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(value)),
                             sqlite3_value_bytes(value));
}

void yearFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(context);
    sqlite3_result_int(context, YearOfDate(sqlite3_value_double(argv[0])));
}

void monthFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(context);
    sqlite3_result_int(context, MonthOfDate(sqlite3_value_double(argv[0])));
}

// A pattern folded once per statement: SQLite keeps it with the statement's constant
// argument (auxiliary data), so a scan of a million rows folds the pattern once.
struct FoldedPattern
{
    std::u32string text;
};

void deletePattern(void *pattern)
{
    delete static_cast<FoldedPattern *>(pattern);
}

std::u32string_view foldedPattern(sqlite3_context *context, sqlite3_value *value, std::u32string &local)
{
    if (const auto *kept = static_cast<const FoldedPattern *>(sqlite3_get_auxdata(context, 0)))
        return kept->text;
    auto *pattern = new FoldedPattern;
    SqlFunctions::foldUtf8(sqlite3_value_text(value), sqlite3_value_bytes(value), pattern->text);
    local = pattern->text;
    sqlite3_set_auxdata(context, 0, pattern, deletePattern); // deletes it at once when it cannot keep it
    return local;
}

void likeFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return sqlite3_result_null(context);
    }
    char32_t escape = 0;
    if (argc == 3) {
        std::u32string escapeText;
        SqlFunctions::foldUtf8(sqlite3_value_text(argv[2]), sqlite3_value_bytes(argv[2]), escapeText);
        if (escapeText.size() != 1)
            return sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
        escape = escapeText.front();
    }
    std::u32string localPattern;
    const std::u32string_view pattern = foldedPattern(context, argv[0], localPattern);
    sqlite3_result_int(context, SqlFunctions::likeMatchUtf8(pattern, sqlite3_value_text(argv[1]),
                                                            sqlite3_value_bytes(argv[1]), escape));
}

void bindVariant(sqlite3_context *context, const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return sqlite3_result_null(context);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool:
        return sqlite3_result_int64(context, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_result_double(context, value.toDouble());
    case QMetaType::QDate:
        return sqlite3_result_double(context, DateSerial::fromDate(value.toDate()));
    case QMetaType::QDateTime:
        return sqlite3_result_double(context, DateSerial::fromDateTime(value.toDateTime()));
    default: {
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_result_text(context, text.constData(), text.size(), SQLITE_TRANSIENT);
    }
    }
}

void paramFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    const auto &params = *static_cast<const QVariantMap *>(sqlite3_user_data(context));
    const QString name = textArgument(argv[0]);
    for (auto it = params.begin(); it != params.end(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return bindVariant(context, it.value());
    }
    sqlite3_result_null(context);
}

} // namespace

namespace SqlFunctions {

void registerAll(sqlite3 *db, const QVariantMap *params)
{
    const int pure = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "Year", 1, pure, nullptr, yearFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "Month", 1, pure, nullptr, monthFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "like", 2, pure, nullptr, likeFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "like", 3, pure, nullptr, likeFunction, nullptr, nullptr, nullptr);
    // param() answers what the running statement's dataset set: not deterministic.
    sqlite3_create_function_v2(db, "param", 1, SQLITE_UTF8, const_cast<QVariantMap *>(params), paramFunction, nullptr,
                               nullptr, nullptr);
}

namespace {

// The common letters fold by arithmetic: Latin A–Z, Cyrillic А–Я and Ѐ–Џ (Ё among
// them); everything else as Qt's simple case folding of the code point.
char32_t fold(char32_t c)
{
    if (c < 0x80)
        return c >= U'A' && c <= U'Z' ? c + 32 : c;
    if (c >= 0x430 && c <= 0x45F)
        return c;
    if (c >= 0x410 && c <= 0x42F)
        return c + 32;
    if (c >= 0x400 && c <= 0x40F)
        return c + 80;
    return QChar::toCaseFolded(c);
}

// The folded code point at bytes[i], and the index after it; a malformed byte gives U+FFFD.
char32_t foldedAt(const unsigned char *bytes, int size, int &i)
{
    const unsigned char b = bytes[i];
    if (b < 0x80) {
        ++i;
        return b >= 'A' && b <= 'Z' ? char32_t(b + 32) : char32_t(b);
    }
    const int length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    char32_t c = length == 4 ? b & 0x07 : length == 3 ? b & 0x0F : b & 0x1F;
    bool valid = length > 1 && i + length <= size;
    for (int k = 1; valid && k < length; ++k) {
        valid = (bytes[i + k] & 0xC0) == 0x80;
        c = (c << 6) | (bytes[i + k] & 0x3F);
    }
    i += valid ? length : 1;
    return valid ? fold(c) : char32_t(0xFFFD);
}

// After a '%' followed by a Latin letter or a digit, the first place at or after from
// where that letter can stand: a byte scan, since a byte below 0x80 is always a whole
// character in UTF-8. Other letters start their search at from itself.
int nextPossibleStart(char32_t first, char32_t escape, const unsigned char *t, int size, int from)
{
    if (first >= 0x80 || first == U'%' || first == U'_' || first == escape)
        return from;
    const auto lower = static_cast<unsigned char>(first);
    const auto upper = static_cast<unsigned char>(lower >= 'a' && lower <= 'z' ? lower - 32 : lower);
    while (from < size && t[from] != lower && t[from] != upper)
        ++from;
    return from;
}

} // namespace

void foldUtf8(const unsigned char *bytes, int size, std::u32string &out)
{
    out.clear();
    for (int i = 0; i < size;)
        out.push_back(foldedAt(bytes, size, i));
}

// The match walks the UTF-8 bytes, folding each character as it reads it, so that a
// pattern failing on the first letters costs those letters and no text is copied. After
// a '%' followed by a Latin letter or a digit it jumps with memchr-like speed to the next
// byte that can be that letter (a byte below 0x80 is always a whole character in UTF-8).
bool likeMatchUtf8(std::u32string_view p, const unsigned char *t, int size, char32_t escape)
{
    size_t pi = 0;
    int ti = 0;
    size_t starP = std::u32string_view::npos;
    int starT = 0; // where the last '%' was, for backtracking
    while (ti < size) {
        int next = ti;
        if (pi < p.size()) {
            const char32_t c = p[pi];
            if (escape && c == escape && pi + 1 < p.size()) {
                if (p[pi + 1] == foldedAt(t, size, next)) {
                    pi += 2;
                    ti = next;
                    continue;
                }
            } else if (c == U'%') {
                if (pi + 1 == p.size())
                    return true; // a final '%' takes the rest, however long
                starP = ++pi;
                starT = ti = nextPossibleStart(p[pi], escape, t, size, ti);
                continue;
            } else if (const char32_t here = foldedAt(t, size, next); c == U'_' || c == here) {
                ++pi;
                ti = next;
                continue;
            }
        }
        if (starP == std::u32string_view::npos)
            return false;
        pi = starP;
        foldedAt(t, size, starT); // one character on from the last '%'
        starT = ti = nextPossibleStart(p[pi], escape, t, size, starT);
    }
    while (pi < p.size() && p[pi] == U'%')
        ++pi;
    return pi == p.size();
}

bool likeMatch(const QString &pattern, const QString &text, QChar escape)
{
    std::u32string p, e;
    const QByteArray patternBytes = pattern.toUtf8(), textBytes = text.toUtf8();
    const QByteArray escapeBytes = QString(escape).toUtf8();
    foldUtf8(reinterpret_cast<const unsigned char *>(patternBytes.constData()), int(patternBytes.size()), p);
    foldUtf8(reinterpret_cast<const unsigned char *>(escapeBytes.constData()), int(escapeBytes.size()), e);
    return likeMatchUtf8(p, reinterpret_cast<const unsigned char *>(textBytes.constData()), int(textBytes.size()),
                     escape.isNull() ? 0 : e.front());
}

} // namespace SqlFunctions
