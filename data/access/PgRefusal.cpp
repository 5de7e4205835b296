/*
 * Turns a failed libpq result, or a failed connection, into an EngineRefusal with a kind, a text
 * and a detail. refusalOf() takes the kind from the SQLSTATE, then fills the detail in a way that
 * depends on that kind: from the result's fields, from its text or, for a check, from the server's
 * catalogue. A broken link is tested last and overrides the kind found before. The rest rewrites
 * the server's wording into the form the schema uses, falling back to the constraint's name when
 * columns or a definition cannot be found.
 */
#include "PgRefusal.h"

#include "PgDenial.h"
#include "SqlError.h"

#include <QRegularExpression>
#include <QStringList>

#include <vector>

SqlError PgRefusal::error(PGconn *conn, const PGresult *result, EngineRefusal::Action action)
{
    return SqlError(refusalOf(conn, result), action);
}

QString PgRefusal::field(const PGresult *result, int code)
{
    return result ? QString::fromUtf8(PQresultErrorField(result, code)) : QString();
}

EngineRefusal::Kind PgRefusal::kindOf(const QByteArray &state)
{
    using Kind = EngineRefusal::Kind;
    if (state == "23503")
        return Kind::ForeignKey;
    if (state == "23514")
        return Kind::Check;
    if (state == "23505")
        return Kind::Unique;
    if (state == "23502")
        return Kind::NotNull;
    // Must stay below the exact 23xxx tests, since the prefix would match them too. It takes the
    // remaining integrity errors, such as 23P01 of an exclusion constraint, together with a
    // trigger's RAISE.
    if (state == "P0001" || state.startsWith("23"))
        return Kind::Constraint;
    if (state == "40001" || state == "40P01" || state == "55P03" || state == "55006")
        return Kind::Busy;
    if (state == "25006")
        return Kind::ReadOnly;
    if (state == "42501")
        return Kind::Denied;
    if (state == "53100")
        return Kind::Full;
    if (state == "58030")
        return Kind::IoError;
    if (state == "XX001" || state == "XX002")
        return Kind::Corrupt;
    if (state == "22003" || state == "54000")
        return Kind::TooBig;
    if (state == "22P02" || state == "42804")
        return Kind::Mismatch;
    return Kind::Other;
}

// The client library's own words for a broken link ("server closed the connection
// unexpectedly", "SSL SYSCALL error: EOF detected") carry no state; the server's
// shutdown of a session does (57P01…).
bool PgRefusal::linkLost(PGconn *conn, const QByteArray &state)
{
    // A null connection counts as a broken link too, so a refusal built without one ends up
    // Disconnected whatever its state.
    return state.startsWith("08") || state == "57P01" || state == "57P02" || state == "57P03"
        || (conn && PQstatus(conn) == CONNECTION_BAD) || !conn;
}

EngineRefusal::Refusal PgRefusal::refusalOf(PGconn *conn, const PGresult *result)
{
    EngineRefusal::Refusal refusal;
    const QByteArray state = result ? QByteArray(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QByteArray();
    // Taken before the switch, because a catalogue query on conn would replace the message that
    // PQerrorMessage returns. Without a result, or with one that has no primary message, the
    // connection's own message is used.
    refusal.engineText = result ? field(result, PG_DIAG_MESSAGE_PRIMARY) : QString();
    if (refusal.engineText.isEmpty())
        refusal.engineText = QString::fromUtf8(conn ? PQerrorMessage(conn) : "").trimmed();
    refusal.kind = kindOf(state);
    // Narrower than Busy: a serialization failure or a deadlock is retryable, while a lock not
    // available (55P03) is Busy without being so.
    refusal.retryable = state == "40001" || state == "40P01";
    const QString table = field(result, PG_DIAG_TABLE_NAME);
    switch (refusal.kind) {
    case EngineRefusal::Kind::Check:
        refusal.detail = checkCondition(constraintDefinition(conn, result));
        break;
    case EngineRefusal::Kind::Unique:
        refusal.detail = uniqueColumns(result);
        break;
    case EngineRefusal::Kind::NotNull:
        refusal.detail = table + QLatin1Char('.') + field(result, PG_DIAG_COLUMN_NAME);
        break;
    // Everything after the first colon is kept: "a: b: c" gives "b: c", and a text without a colon
    // gives an empty detail.
    case EngineRefusal::Kind::Constraint:
        // A trigger's RAISE: its own text, read as the file engine reads a RAISE.
        refusal.detail = refusal.engineText.section(QLatin1Char(':'), 1).trimmed();
        break;
    case EngineRefusal::Kind::Denied:
        refusal.detail = PgDenial::explain(QString::fromUtf8(conn ? PQuser(conn) : ""), refusal.engineText);
        break;
    case EngineRefusal::Kind::TooBig:
    case EngineRefusal::Kind::Mismatch:
        // The ready wording replaces the server's text, and the kind becomes Other along with it.
        // A text that typeRefusal() does not know keeps TooBig or Mismatch and the server's words.
        if (const QString typed = typeRefusal(refusal.engineText); !typed.isEmpty()) {
            refusal.kind = EngineRefusal::Kind::Other;
            refusal.engineText = typed;
        }
        break;
    default:
        break;
    }
    // Shutdown states such as 57P01 leave kindOf() as Other and become Disconnected only here. The
    // status is read after the switch, so a link that broke during the catalogue query is noticed
    // as well.
    if (linkLost(conn, state))
        refusal.kind = EngineRefusal::Kind::Disconnected;
    return refusal;
}

// A whole-number column's type is the file's range check ("integer out of range"), and
// a literal that is no number fails as the file's typed column does; the server names
// no column for either, so the wording has none. Empty for other refusals.
QString PgRefusal::typeRefusal(const QString &engineText)
{
    if (engineText == QLatin1String("integer out of range"))
        return QStringLiteral("Значение вне допустимых пределов (от -2147483648 до 2147483647).");
    if (engineText == QLatin1String("smallint out of range"))
        return QStringLiteral("Значение вне допустимых пределов (от -32768 до 32767).");
    // Captures only the first word of the type, which is why "double precision" is compared as
    // "double" below.
    static const QRegularExpression syntax(QStringLiteral(R"(^invalid input syntax for type (\w+))"));
    const QRegularExpressionMatch m = syntax.match(engineText);
    if (!m.hasMatch())
        return {};
    const QString type = m.captured(1);
    if (type == QLatin1String("integer") || type == QLatin1String("bigint") || type == QLatin1String("smallint"))
        return QStringLiteral("Ожидается целое число.");
    if (type == QLatin1String("double") || type == QLatin1String("numeric") || type == QLatin1String("real"))
        return QStringLiteral("Ожидается число.");
    return {};
}

// "Key (g, nom)=(2026, 5) already exists." of table aktucenka → "aktucenka.g, aktucenka.nom"
QString PgRefusal::uniqueColumns(const PGresult *result)
{
    static const QRegularExpression key(QStringLiteral(R"(^Key \((.*)\)=\()"));
    const QRegularExpressionMatch m = key.match(field(result, PG_DIAG_MESSAGE_DETAIL));
    if (!m.hasMatch())
        return field(result, PG_DIAG_CONSTRAINT_NAME);
    const QString table = field(result, PG_DIAG_TABLE_NAME);
    QStringList columns;
    // Each column gets the table's name in front, and the quotes the server puts around some
    // identifiers are dropped.
    for (const QString &column : m.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        columns << table + QLatin1Char('.') + column.trimmed().remove(QLatin1Char('"'));
    return columns.join(QStringLiteral(", "));
}

QString PgRefusal::constraintDefinition(PGconn *conn, const PGresult *result)
{
    const QByteArray name = field(result, PG_DIAG_CONSTRAINT_NAME).toUtf8();
    const QByteArray table = field(result, PG_DIAG_TABLE_NAME).toUtf8();
    if (!conn || name.isEmpty())
        return {};
    // Points into name and table, which must therefore live until the query has returned.
    const char *values[] = {name.constData(), table.constData()};
    // A refused statement of a save leaves its transaction unable to read anything: the
    // definition is read on a short connection of its own.
    PGconn *reader = PQtransactionStatus(conn) == PQTRANS_INERROR ? connectionLike(conn) : conn;
    if (!reader)
        return QString::fromUtf8(name);
    // A constraint's name is unique only within its table, so the table is matched too; the
    // visibility test leaves out a table of the same name that the search path does not reach.
    PGresult *definition = PQexecParams(reader,
                                        "SELECT pg_get_constraintdef(c.oid) FROM pg_constraint c "
                                        "JOIN pg_class t ON t.oid = c.conrelid "
                                        "WHERE c.conname = $1 AND t.relname = $2 AND pg_table_is_visible(t.oid)",
                                        2, nullptr, values, nullptr, nullptr, 0);
    QString text;
    if (PQresultStatus(definition) == PGRES_TUPLES_OK && PQntuples(definition) > 0)
        text = QString::fromUtf8(PQgetvalue(definition, 0, 0));
    PQclear(definition);
    if (reader != conn)
        PQfinish(reader);
    return text.isEmpty() ? QString::fromUtf8(name) : text;
}

PGconn *PgRefusal::connectionLike(PGconn *conn)
{
    PQconninfoOption *options = PQconninfo(conn);
    if (!options)
        return nullptr;
    std::vector<const char *> keywords, values;
    // Options without a value are skipped. The collected pointers belong to options, so it is
    // freed only after PQconnectdbParams has used them.
    for (PQconninfoOption *option = options; option->keyword; ++option) {
        if (option->val) {
            keywords.push_back(option->keyword);
            values.push_back(option->val);
        }
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    PGconn *other = PQconnectdbParams(keywords.data(), values.data(), 0);
    PQconninfoFree(options);
    // A failed attempt still returns an object that has to be released with PQfinish.
    if (PQstatus(other) != CONNECTION_OK) {
        PQfinish(other);
        return nullptr;
    }
    return other;
}

namespace {

// Takes the parentheses that wrap the whole text away, as often as they do.
QString unwrapped(QString text)
{
    text = text.trimmed();
    while (text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')'))) {
        int depth = 0;
        bool wrapsAll = true;
        for (qsizetype i = 0; i < text.size() && wrapsAll; ++i) {
            // The first parenthesis closing before the end means the outer pair does not belong
            // together: "(a > 0) AND (b > 0)" stays whole, while "((a > 0))" loses both pairs.
            if (text[i] == QLatin1Char('('))
                ++depth;
            else if (text[i] == QLatin1Char(')') && --depth == 0 && i != text.size() - 1)
                wrapsAll = false;
        }
        if (!wrapsAll)
            break;
        text = text.mid(1, text.size() - 2).trimmed();
    }
    return text;
}

} // namespace

// For example, "CHECK (((kol >= '-2147483648'::integer) AND (kol <= 2147483647)))" loses the
// keyword and two outer pairs, then the cast and the quotes, leaving "(kol >= -2147483648) AND
// (kol <= 2147483647)". The range pattern turns that into "kol BETWEEN -2147483648 AND
// 2147483647".
QString PgRefusal::checkCondition(const QString &definition)
{
    QString condition = definition.trimmed();
    if (condition.startsWith(QLatin1String("CHECK"), Qt::CaseInsensitive))
        condition = condition.mid(5);
    condition = unwrapped(condition);
    // The server writes casts of its literals and parentheses around each term.
    static const QRegularExpression casts(QStringLiteral(R"(::[a-z ]+(\[\])?)"));
    condition.remove(casts);
    condition.remove(QLatin1Char('\''));
    // With its cast gone, "(0)::numeric" is left as "(0)"; the parentheses must go too, or they
    // would end up in the bounds of the range below.
    static const QRegularExpression wrappedNumber(QStringLiteral(R"(\((-?[0-9.]+)\))"));
    condition.replace(wrappedNumber, QStringLiteral("\\1"));
    // The back reference demands the same column on both sides, so "(a >= 1) AND (b <= 9)" is
    // returned as it stands.
    static const QRegularExpression range(
        QStringLiteral(R"(^\((\w+) >= (\S+)\) AND \(\1 <= (\S+)\)$)"));
    if (const QRegularExpressionMatch m = range.match(condition); m.hasMatch())
        return QStringLiteral("%1 BETWEEN %2 AND %3").arg(m.captured(1), m.captured(2), m.captured(3));
    // "flag = ANY (ARRAY[0, 1])" becomes "flag IN (0, 1)".
    static const QRegularExpression anyOf(QStringLiteral(R"(^(\w+) = ANY \(ARRAY\[(.*)\]\)$)"));
    if (const QRegularExpressionMatch m = anyOf.match(condition); m.hasMatch())
        return QStringLiteral("%1 IN (%2)").arg(m.captured(1), m.captured(2));
    return condition;
}
