/*
 * Runs one SQL text as a named prepared statement over libpq and hands its rows out as QVariants
 * or into a RowStore. Construction translates the text, prepares it, tests whether it reads
 * session settings and describes its columns, so parameters and columns are known before it runs.
 * Callers then bind values, call step until it returns false, and call reset before binding for
 * the next run. The connection, its generation and the settings already sent live in the shared
 * PgSession; when the generation has moved on, run prepares again under the same name.
 */
#include "PgStatement.h"

#include "PgSession.h"
#include "RowStore.h"
#include "SqlError.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace {

// The server's type numbers (pg_type.oid) that the program's schema uses.
constexpr Oid boolOid = 16;
constexpr Oid byteaOid = 17;
constexpr Oid int8Oid = 20;
constexpr Oid int2Oid = 21;
constexpr Oid int4Oid = 23;
constexpr Oid oidOid = 26;
constexpr Oid float4Oid = 700;
constexpr Oid float8Oid = 701;
constexpr Oid numericOid = 1700;

qint64 integerOf(const char *text, int size)
{
    qint64 value = 0;
    std::from_chars(text, text + size, value);
    return value;
}

// strtod takes over when from_chars refuses the text, for example a numeric too large for a
// double, which then reads as infinity. It ignores size and relies on the zero byte libpq puts
// after a value.
double realOf(const char *text, int size)
{
    double value = 0;
    // from_chars reads the same whatever the process's locale; "Infinity" and "NaN" aside.
    if (std::from_chars(text, text + size, value).ec != std::errc())
        value = std::strtod(text, nullptr);
    return value;
}

// Seventeen significant digits tell any two doubles apart: 0.1 goes out as 0.10000000000000001 and
// reads back as the same double.
QByteArray realText(double value)
{
    return QByteArray::number(value, 'g', 17);
}

// The current row of a result as RowStore::appendRow reads it.
struct PgRow
{
    const PGresult *result;
    int row;
    const std::vector<Oid> &types;

    StorageClass storageClass(int c) const
    {
        // Null is asked first, because PQgetvalue gives an empty string for a null cell, which
        // would otherwise pass for an empty text or a 0.
        return PQgetisnull(result, row, c) ? StorageClass::Null : PgStatement::storageClassOf(types[size_t(c)]);
    }
    qint64 integer(int c) const
    {
        const char *text = PQgetvalue(result, row, c);
        if (types[size_t(c)] == boolOid)
            return text[0] == 't' ? 1 : 0;
        return integerOf(text, PQgetlength(result, row, c));
    }
    double real(int c) const { return realOf(PQgetvalue(result, row, c), PQgetlength(result, row, c)); }
    std::string_view text(int c) const { return {PQgetvalue(result, row, c), size_t(PQgetlength(result, row, c))}; }
    QVariant variant(int c) const
    {
        size_t size = 0;
        // PQunescapeBytea decodes the cell's text form into a buffer of its own; QByteArray copies
        // it before PQfreemem releases it.
        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(PQgetvalue(result, row, c)), &size);
        const QByteArray value(reinterpret_cast<const char *>(bytes), qsizetype(size));
        PQfreemem(bytes);
        return value;
    }
};

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

} // namespace

// require comes first, so that a lost or closed session throws before anything is sent. translate
// fills markers_, which fixes how many values bind accepts, and describe needs the name that
// prepare has made known to the server.
PgStatement::PgStatement(std::shared_ptr<PgSession> session, const QString &sql)
    : session_(std::move(session)), sql_(sql)
{
    session_->require();
    if (sql.trimmed().isEmpty())
        throw SqlError(QStringLiteral("Пустой текст запроса."));
    text_ = translate(sql, &markers_);
    name_ = "velmar_" + QByteArray::number(++session_->nextStatement);
    prepare();
    readsParams_ = readsParams(text_);
    values_.resize(size_t(markers_.size()));
    formats_.assign(size_t(markers_.size()), 0);
    describe();
}

// DEALLOCATE is skipped when the connection is gone or was made again: a new server session does
// not know this name, and the failed command would abort a transaction open there.
PgStatement::~PgStatement()
{
    PQclear(result_);
    if (conn() && prepared_ && generation_ == session_->generation)
        PQclear(PQexec(conn(), ("DEALLOCATE " + name_).constData()));
}

// On the session's connection as it is now: a connection made again after the link broke
// knows none of the statements prepared before.
void PgStatement::prepare()
{
    PGresult *prepared = PQprepare(conn(), name_.constData(), text_.constData(), 0, nullptr);
    if (PQresultStatus(prepared) != PGRES_COMMAND_OK) {
        const SqlError error = session_->refusal(prepared, EngineRefusal::Action::Read);
        PQclear(prepared);
        throw error;
    }
    PQclear(prepared);
    prepared_ = true;
    // Lets run and the destructor tell whether the name still exists on the current connection.
    generation_ = session_->generation;
}

PGconn *PgStatement::conn() const
{
    return session_ ? session_->conn : nullptr;
}

// Asks the server for the result's columns without running the statement; one that returns no rows
// has none. A later prepare on a new connection keeps the names and types read here.
void PgStatement::describe()
{
    PGresult *description = PQdescribePrepared(conn(), name_.constData());
    if (PQresultStatus(description) != PGRES_COMMAND_OK) {
        const SqlError error = session_->refusal(description, EngineRefusal::Action::Read);
        PQclear(description);
        throw error;
    }
    for (int c = 0; c < PQnfields(description); ++c) {
        columnNames_ << QString::fromUtf8(PQfname(description, c));
        columnTypes_.push_back(PQftype(description, c));
    }
    PQclear(description);
}

// One pass in which each rewriting branch takes a whole token and moves i to its end. Quoted text
// and line comments are tested first, so a marker or like inside them stays untouched. Example:
// [Name] like :a or :b = :a becomes "name" ILIKE $1 or $2 = $1, with markers :a and :b.
QByteArray PgStatement::translate(const QString &sql, QStringList *markers)
{
    QString out;
    out.reserve(sql.size() + 16);
    markers->clear();
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A literal or a quoted name, its doubled quotes included, as it stands.
            qsizetype end = i + 1;
            // The ++end inside the condition steps over a doubled quote: in 'a''b' end passes
            // positions 2 and 3 together and stops at 5. Without a closing quote, the rest of the
            // text is copied.
            while (end < n && (sql[end] != c || (end + 1 < n && sql[end + 1] == c && ++end)))
                ++end;
            out += QStringView(sql).mid(i, end - i + 1);
            i = end;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            out += QStringView(sql).mid(i, end < 0 ? n - i : end - i);
            i = end < 0 ? n : end - 1;
        } else if (isNameStart(c) && (i == 0 || !isNamePart(sql[i - 1]))) {
            // A word; the program's like ignores letter case: the server's ILIKE.
            qsizetype end = i + 1;
            while (end < n && isNamePart(sql[end]))
                ++end;
            const QStringView word = QStringView(sql).mid(i, end - i);
            out += word.compare(QLatin1String("like"), Qt::CaseInsensitive) == 0 ? QStringLiteral("ILIKE")
                                                                                 : word.toString();
            i = end - 1;
        } else if (c == QLatin1Char('[') && i + 1 < n && isNameStart(sql[i + 1])) {
            const qsizetype end = sql.indexOf(QLatin1Char(']'), i);
            if (end < 0) {
                out += c;
                continue;
            }
            // The server's schema names everything in lower case.
            out += QLatin1Char('"') + sql.mid(i + 1, end - i - 1).toLower() + QLatin1Char('"');
            i = end;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameStart(sql[i + 1])
                   && (i == 0 || sql[i - 1] != QLatin1Char(':'))) {
            // A cast such as ::text does not get here: its first colon has no name after it, and
            // its second has a colon before it.
            qsizetype end = i + 1;
            while (end < n && isNamePart(sql[end]))
                ++end;
            const QString marker = sql.mid(i, end - i);
            // A repeated name shares one number and is bound once. The comparison is exact, so
            // :Day and :day are two parameters.
            qsizetype index = markers->indexOf(marker);
            if (index < 0) {
                markers->append(marker);
                index = markers->size() - 1;
            }
            out += QLatin1Char('$') + QString::number(index + 1);
            i = end - 1;
        } else if (c == QLatin1Char('?')) {
            qsizetype end = i + 1;
            while (end < n && sql[end].isDigit())
                ++end;
            // A bare ? takes the next free number, while ?3 first fills the list up to three
            // names: starting from an empty list, ?3 and then ? become $3 and $4.
            const int number = end > i + 1 ? sql.mid(i + 1, end - i - 1).toInt() : int(markers->size()) + 1;
            while (markers->size() < number)
                markers->append(QLatin1Char('?') + QString::number(markers->size() + 1));
            out += QLatin1Char('$') + QString::number(number);
            i = end - 1;
        } else {
            out += c;
        }
    }
    return out.toUtf8();
}

// A numeric is read as a double, like the float types; a type not listed here, such as a date, is
// kept as the server's text.
StorageClass PgStatement::storageClassOf(Oid type)
{
    switch (type) {
    case boolOid:
    case int2Oid:
    case int4Oid:
    case int8Oid:
    case oidOid:
        return StorageClass::Integer;
    case float4Oid:
    case float8Oid:
    case numericOid:
        return StorageClass::Real;
    case byteaOid:
        return StorageClass::Blob;
    default:
        return StorageClass::Text;
    }
}

int PgStatement::parameterCount() const
{
    return int(markers_.size());
}

QString PgStatement::parameterName(int index) const
{
    return markers_.value(index - 1);
}

// Bind before the first step: values are read when run sends them, a result already held does not
// change, and reset drops them.
void PgStatement::bind(int index, const QVariant &value)
{
    if (index < 1 || index > int(values_.size()))
        throw SqlError(QStringLiteral("Нет параметра номер %1 в запросе.").arg(index));
    values_[size_t(index - 1)] = textOf(boundOf(value));
    // Format 1 sends bytes in binary form with their length; format 0 sends zero-terminated text.
    formats_[size_t(index - 1)] = value.typeId() == QMetaType::QByteArray ? 1 : 0;
}

std::optional<QByteArray> PgStatement::textOf(const Bound &bound)
{
    switch (bound.storageClass) {
    case StorageClass::Null:
        return std::nullopt;
    case StorageClass::Integer:
        return QByteArray::number(bound.integer);
    case StorageClass::Real:
        return realText(bound.real);
    default:
        return bound.bytes;
    }
}

// Only a statement that can read param(name) brings the session's settings in line
// before it runs: a move in the card list then costs one round trip a list, not two.
bool PgStatement::readsParams(const QByteArray &text)
{
    // A text containing create, even inside a longer word, empties the cached pattern, and an
    // empty pattern answers true at the end. A needless true costs at most one sendParams, while a
    // wrong false would let param read old values.
    PgSession &session = *session_;
    if (text.toLower().contains("create"))
        session.paramReaders = QRegularExpression(); // views made here are read anew
    else if (session.paramReaders.pattern().isEmpty()) {
        // Starts with the views whose rules use param, then adds views built on those until none
        // is new; UNION drops repeats, which ends the recursion.
        PGresult *views = PQexec(conn(), R"(
            WITH RECURSIVE reader(oid) AS (
                SELECT r.ev_class FROM pg_depend d JOIN pg_rewrite r ON r.oid = d.objid
                WHERE d.classid = 'pg_rewrite'::regclass AND d.refclassid = 'pg_proc'::regclass
                  AND d.refobjid IN (SELECT oid FROM pg_proc WHERE proname = 'param')
              UNION
                SELECT r.ev_class FROM pg_depend d JOIN pg_rewrite r ON r.oid = d.objid
                JOIN reader ON d.refobjid = reader.oid
                WHERE d.classid = 'pg_rewrite'::regclass AND d.refclassid = 'pg_class'::regclass)
            SELECT relname FROM pg_class WHERE oid IN (SELECT oid FROM reader))");
        if (PQresultStatus(views) != PGRES_TUPLES_OK) {
            PQclear(views);
            return true; // a transaction already failed: the statement will not run anyway
        }
        QStringList words{QStringLiteral("param"), QStringLiteral("current_setting")};
        for (int row = 0; row < PQntuples(views); ++row)
            words << QRegularExpression::escape(QString::fromUtf8(PQgetvalue(views, row, 0)));
        PQclear(views);
        session.paramReaders = QRegularExpression(QStringLiteral("\\b(%1)\\b").arg(words.join(QLatin1Char('|'))),
                                                  QRegularExpression::CaseInsensitiveOption);
    }
    return session.paramReaders.pattern().isEmpty() || session.paramReaders.match(QString::fromUtf8(text)).hasMatch();
}

// param(name) of the saved queries reads the session's settings "velmar.<name>"; they
// are brought in line with the values of the running dataset before its statement runs.
void PgStatement::sendParams()
{
    PgSession &session = *session_;
    if (session.params == session.sentParams)
        return;
    // Keys of both maps are needed: one that was sent before but is now gone from params gets an
    // empty text, which overwrites its old value on the server.
    QStringList keys = session.params.keys() + session.sentParams.keys();
    keys.removeDuplicates();
    QByteArray sql = "SELECT 1";
    std::vector<QByteArray> texts;
    for (const QString &key : std::as_const(keys)) {
        const QVariant value = session.params.value(key);
        if (session.sentParams.contains(key) && session.sentParams.value(key) == value)
            continue;
        texts.push_back("velmar." + key.toLower().toUtf8());
        texts.push_back(textOf(boundOf(value)).value_or(QByteArray()));
        // After the first two pushes the size is 2, so the name is $1 and the value $2; the next
        // pair is $3 and $4. The false makes the setting last for the session, not just the
        // transaction.
        sql += ", set_config($" + QByteArray::number(texts.size() - 1) + ", $" + QByteArray::number(texts.size())
             + ", false)";
    }
    std::vector<const char *> pointers;
    for (const QByteArray &text : texts)
        pointers.push_back(text.constData());
    PGresult *result = PQexecParams(conn(), sql.constData(), int(pointers.size()), nullptr, pointers.data(),
                                    nullptr, nullptr, 0);
    const bool ok = PQresultStatus(result) == PGRES_TUPLES_OK;
    if (!ok) {
        const SqlError error = session.refusal(result, EngineRefusal::Action::Read);
        PQclear(result);
        throw error;
    }
    PQclear(result);
    // Recorded only after success, so a refused call leaves the differences to be sent again.
    session.sentParams = session.params;
}

// The order is fixed: an open connection, a fresh prepare if that connection is a new one, the
// settings, then the statement that may read them.
void PgStatement::run()
{
    session_->require();
    if (generation_ != session_->generation)
        prepare();
    if (readsParams_)
        sendParams();
    std::vector<const char *> values;
    std::vector<int> lengths;
    for (const std::optional<QByteArray> &value : values_) {
        // A null pointer tells libpq NULL, while an empty value still has a pointer. The pointers
        // borrow from values_.
        values.push_back(value ? value->constData() : nullptr);
        lengths.push_back(value ? int(value->size()) : 0);
    }
    // If sending fails there is no result; PQresultStatus reads null as a fatal error, so the
    // branch below handles this too, with the connection's message.
    result_ = PQsendQueryPrepared(conn(), name_.constData(), int(values.size()), values.data(), lengths.data(),
                                  formats_.data(), 0)
                ? session_->awaitResult()
                : nullptr;
    const ExecStatusType status = PQresultStatus(result_);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        const SqlError error = session_->refusal(result_, EngineRefusal::actionOf(sql_));
        PQclear(result_);
        result_ = nullptr;
        throw error;
    }
    // PQcmdTuples gives the count as text, 3 after an UPDATE of three rows, or an empty string,
    // read as 0, for a command without a count.
    session_->changes = std::atoi(PQcmdTuples(result_));
    row_ = -1;
}

// With two rows, step returns true twice and then false, with row_ left on the last row and
// nothing run again. A command without rows runs on the first call and returns false at once.
bool PgStatement::step()
{
    if (!result_)
        run();
    if (row_ + 1 >= PQntuples(result_))
        return false;
    ++row_;
    return true;
}

// The statement stays prepared, but its bindings go with the result: a parameter not bound again
// is sent as NULL.
void PgStatement::reset()
{
    PQclear(result_);
    result_ = nullptr;
    row_ = -1;
    for (std::optional<QByteArray> &value : values_)
        value.reset();
    formats_.assign(formats_.size(), 0);
}

int PgStatement::columnCount() const
{
    return int(columnNames_.size());
}

QString PgStatement::columnName(int column) const
{
    return columnNames_.value(column);
}

QString PgStatement::declaredType(int column) const
{
    switch (storageClassOf(columnTypes_[size_t(column)])) {
    case StorageClass::Integer:
        return QStringLiteral("INTEGER");
    case StorageClass::Real:
        return QStringLiteral("REAL");
    case StorageClass::Blob:
        return QStringLiteral("BLOB");
    default:
        return QStringLiteral("TEXT");
    }
}

// Valid only after a step that returned true, as row_ is -1 before that; the same holds for value
// and appendRowTo.
StorageClass PgStatement::storageClass(int column) const
{
    return PgRow{result_, row_, columnTypes_}.storageClass(column);
}

QVariant PgStatement::value(int column) const
{
    const PgRow row{result_, row_, columnTypes_};
    switch (row.storageClass(column)) {
    case StorageClass::Integer:
        return QVariant(qlonglong(row.integer(column)));
    case StorageClass::Real:
        return QVariant(row.real(column));
    case StorageClass::Text: {
        const std::string_view text = row.text(column);
        return QVariant(QString::fromUtf8(text.data(), qsizetype(text.size())));
    }
    case StorageClass::Blob:
        return row.variant(column);
    default:
        return QVariant();
    }
}

void PgStatement::appendRowTo(RowStore &store) const
{
    store.appendRow(PgRow{result_, row_, columnTypes_});
}
