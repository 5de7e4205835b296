#include "SqlFunctions.h"

#include "Connection.h"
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

void likeFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return sqlite3_result_null(context);
    }
    QChar escape;
    if (argc == 3) {
        const QString escapeText = textArgument(argv[2]);
        if (escapeText.size() != 1)
            return sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
        escape = escapeText.at(0);
    }
    sqlite3_result_int(context,
                       SqlFunctions::likeMatch(textArgument(argv[0]), textArgument(argv[1]), escape));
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
    const auto *connection = static_cast<const Connection *>(sqlite3_user_data(context));
    const QString name = textArgument(argv[0]);
    const QVariantMap &params = connection->statementParams();
    for (auto it = params.begin(); it != params.end(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return bindVariant(context, it.value());
    }
    sqlite3_result_null(context);
}

} // namespace

namespace SqlFunctions {

void registerAll(sqlite3 *db, Connection *connection)
{
    const int pure = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "Year", 1, pure, nullptr, yearFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "Month", 1, pure, nullptr, monthFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "like", 2, pure, nullptr, likeFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "like", 3, pure, nullptr, likeFunction, nullptr, nullptr, nullptr);
    // param() answers what the running statement's dataset set: not deterministic.
    sqlite3_create_function_v2(db, "param", 1, SQLITE_UTF8, connection, paramFunction, nullptr,
                               nullptr, nullptr);
}

bool likeMatch(const QString &pattern, const QString &text, QChar escape)
{
    const QString p = pattern.toCaseFolded();
    const QString t = text.toCaseFolded();
    qsizetype pi = 0, ti = 0;
    qsizetype starP = -1, starT = -1; // where the last '%' was, for backtracking
    while (ti < t.size()) {
        if (pi < p.size()) {
            const QChar c = p.at(pi);
            if (!escape.isNull() && c == escape && pi + 1 < p.size()) {
                if (p.at(pi + 1) == t.at(ti)) {
                    pi += 2;
                    ++ti;
                    continue;
                }
            } else if (c == QLatin1Char('%')) {
                starP = ++pi;
                starT = ti;
                continue;
            } else if (c == QLatin1Char('_') || c == t.at(ti)) {
                ++pi;
                ++ti;
                continue;
            }
        }
        if (starP < 0)
            return false;
        pi = starP;
        ti = ++starT;
    }
    while (pi < p.size() && p.at(pi) == QLatin1Char('%'))
        ++pi;
    return pi == p.size();
}

} // namespace SqlFunctions
