/*
 * Turns one dataset record into INSERT, UPDATE or DELETE statements against its source.
 * Construction looks up the source's name, columns and key; a write then maps the dataset's
 * columns to the source's and passes its SQL work to saved(), which runs it in a transaction.
 * Changes and deletes go through lockRow first, which checks the row and yields the condition for
 * the statement that follows. Inserts and updates end by reading the row back in the same
 * transaction. The column map is a member that each write replaces, so mapColumns must run before
 * anything that uses toSource_ or datasetKey_.
 */
#include "RowWriter.h"

#include "Connection.h"
#include "Engine.h"
#include "SqlError.h"
#include "Statement.h"
#include "TransactionGuard.h"

namespace {

// The types sameValue compares by value instead of by type; Bool is among them, so true equals 1.
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

} // namespace

RowWriter::RowWriter(Connection &connection, const QString &sourceName)
    : connection_(connection), name_(bareName(sourceName))
{
    describeSource();
}

QString RowWriter::bareName(const QString &sourceText)
{
    // Cuts at the first space, which drops an alias: "Orders o" gives Orders.
    QString name = sourceText.trimmed().section(QLatin1Char(' '), 0, 0);
    // The size test keeps a lone quote character from counting as both the opening and the closing
    // one.
    if (name.size() >= 2
        && ((name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
            || (name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
            || (name.startsWith(QLatin1Char('`')) && name.endsWith(QLatin1Char('`')))))
        name = name.mid(1, name.size() - 2);
    return name;
}

bool RowWriter::sameValue(const QVariant &a, const QVariant &b)
{
    // Unlike in SQL, two nulls are equal here, so a field that was empty and still is counts as
    // unchanged.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    // An integer 5 equals a real 5.0. Two integers are compared as 64-bit values, since doubles
    // would merge neighbours above 2^53.
    if (isNumber(a) && isNumber(b)) {
        if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double)
            return a.toDouble() == b.toDouble();
        return a.toLongLong() == b.toLongLong();
    }
    // The text "5" and the number 5 differ, so a cell whose storage class changed counts as
    // changed.
    if (a.typeId() != b.typeId())
        return false;
    return a == b;
}

QString RowWriter::changedMessage()
{
    return QStringLiteral("Запись изменена другим пользователем после того, как данные были прочитаны.\n"
                          "Обновите данные и повторите изменение.");
}

QString RowWriter::deletedMessage()
{
    return QStringLiteral("Запись удалена другим пользователем после того, как данные были прочитаны.\n"
                          "Обновите данные и повторите изменение.");
}

QString RowWriter::quoted(const QString &identifier) const
{
    // Doubles quotes inside the name so that they can't end it early: a"b becomes "a""b".
    return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

QString RowWriter::rowId() const
{
    return connection_.engine()->rowIdColumn();
}

QString RowWriter::rowLock() const
{
    return connection_.engine()->rowLock();
}

// A save of its own runs whole once more, its check included, when it met another
// workstation's save (a deadlock, a serialization failure); a write inside a caller's
// transaction leaves that to the caller, since only the whole transaction can run again.
RowWriter::Row RowWriter::saved(const std::function<Row()> &write)
{
    // Asked before the guard below is made, so it tells of a transaction the caller had open
    // already.
    const bool own = !connection_.inTransaction();
    for (int attempt = 1;; ++attempt) {
        // Declared outside the try so that the catch can still read what was written when commit()
        // throws.
        Row written;
        try {
            TransactionGuard transaction(connection_);
            if (check_)
                check_();
            written = write();
            transaction.commit();
            return written;
        } catch (const SqlError &error) {
            // The write had finished and only its commit is uncertain, so the record is kept
            // before the error goes on.
            if (error.refusal().commitTicket != 0)
                inDoubt_ = written;
            // With retries at 1, a first retryable failure (1 > 1 is false) loops again and a
            // second (2 > 1) is thrown. The guard is already destroyed here, so the next attempt
            // starts with a new one.
            if (!own || attempt > retries || !error.refusal().retryable)
                throw;
        }
    }
}

void RowWriter::describeSource()
{
    const std::optional<Engine::Source> source = connection_.engine()->source(name_);
    if (!source)
        throw SqlError(QStringLiteral("В базе данных нет таблицы или запроса «%1».").arg(name_));
    isView_ = source->isView;
    // From here on the SQL uses the name as the engine reports it, not as the caller wrote it.
    name_ = source->name;
    for (const QString &column : source->columns) {
        // The first match wins; the index is taken before the column is appended. With no match
        // keyColumn_ stays -1 and hasKey() is false.
        if (keyColumn_ < 0 && column.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0)
            keyColumn_ = int(sourceColumns_.size());
        sourceColumns_ << column;
    }
}

void RowWriter::mapColumns(const QStringList &columns)
{
    // For a source (Id, Name) and a dataset (name, Total, ID) the map becomes 1, -1, 0 and
    // datasetKey_ becomes 2.
    toSource_.assign(size_t(columns.size()), -1);
    datasetKey_ = -1;
    for (int c = 0; c < columns.size(); ++c) {
        for (int s = 0; s < sourceColumns_.size(); ++s) {
            if (columns[c].compare(sourceColumns_[s], Qt::CaseInsensitive) == 0) {
                toSource_[size_t(c)] = s;
                break;
            }
        }
        if (keyColumn_ >= 0 && toSource_[size_t(c)] == keyColumn_ && datasetKey_ < 0)
            datasetKey_ = c;
    }
    // A keyed source needs its key in the dataset, because lockRow, insertRow and updateRow index
    // their rows by datasetKey_ without testing it.
    if (keyColumn_ >= 0 && datasetKey_ < 0)
        throw SqlError(QStringLiteral("В наборе данных нет ключевого поля %1 таблицы %2.")
                           .arg(keyName(), name_));
}

void RowWriter::exec(const QString &sql, const QVariantList &arguments) const
{
    Statement statement(connection_, sql);
    // Parameters count from 1, the list from 0.
    for (int i = 0; i < arguments.size(); ++i)
        statement.bind(i + 1, arguments[i]);
    statement.step();
}

std::optional<RowWriter::Row> RowWriter::readWhere(const QString &condition, const QVariant &argument,
                                                  bool lock) const
{
    // One arg() call fills all the places together, so a percent sign inside a name isn't taken
    // for a place.
    Statement statement(connection_, QStringLiteral("SELECT * FROM %1 WHERE %2%3")
                                         .arg(quoted(name_), condition, lock ? rowLock() : QString()));
    statement.bind(1, argument);
    if (!statement.step())
        return std::nullopt;
    Row row;
    // Values stay in the order SELECT * gives; callers index them through toSource_, so that order
    // has to match sourceColumns_.
    for (int c = 0; c < statement.columnCount(); ++c)
        row.push_back(statement.value(c));
    return row;
}

// The record as the source now holds it, laid out by the dataset's columns.
RowWriter::Row RowWriter::readBack(const QString &condition, const QVariant &argument, const Row &fallback) const
{
    const std::optional<Row> sourceRow = readWhere(condition, argument);
    Row row = fallback;
    // A row the condition no longer finds isn't an error here: the caller's values stand.
    if (!sourceRow)
        return row;
    for (size_t c = 0; c < row.size(); ++c) {
        if (toSource_[c] >= 0 && size_t(toSource_[c]) < sourceRow->size())
            row[c] = (*sourceRow)[size_t(toSource_[c])];
    }
    return row;
}

void RowWriter::checkUnchanged(const Row &sourceRow, const Row &original) const
{
    // Compares just the columns the dataset shares with the source; a change in some other source
    // column doesn't stop the write.
    for (size_t c = 0; c < original.size(); ++c) {
        const int s = toSource_[c];
        if (s >= 0 && size_t(s) < sourceRow.size() && !sameValue(sourceRow[size_t(s)], original[c]))
            throw SqlError(changedMessage());
    }
}

QVariant RowWriter::findRowId(const Row &original) const
{
    QStringList conditions;
    QVariantList arguments;
    for (size_t c = 0; c < original.size(); ++c) {
        if (toSource_[c] < 0)
            continue;
        // The mark is numbered before its argument is appended, hence the + 1.
        conditions << connection_.engine()->sameValue(quoted(sourceColumns_[toSource_[c]]),
                                                      QStringLiteral("?%1").arg(arguments.size() + 1));
        arguments << original[c];
    }
    // Of several identical rows LIMIT 1 takes one. With no column mapped, 1=1 accepts whichever
    // row comes first.
    Statement statement(connection_,
                        QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIMIT 1%4")
                            .arg(rowId(), quoted(name_),
                                 conditions.isEmpty() ? QStringLiteral("1=1") : conditions.join(" AND "), rowLock()));
    for (int i = 0; i < arguments.size(); ++i)
        statement.bind(i + 1, arguments[i]);
    // A search by values can't tell a changed row from a deleted one, so both get this message.
    if (!statement.step())
        throw SqlError(changedMessage());
    return statement.value(0);
}

// Inside the write transaction: makes sure the row is still as it was read and gives
// the condition that finds it.
void RowWriter::lockRow(const Row &original, QString *condition, QVariant *argument) const
{
    // Either branch puts its argument at ?1, so a statement that adds more must number them from
    // ?2. The key comes from the original record, which finds the row even when the edit changes
    // the key.
    if (hasKey()) {
        *condition = quoted(keyName()) + QStringLiteral(" = ?1");
        *argument = original[size_t(datasetKey_)];
        const std::optional<Row> sourceRow = readWhere(*condition, *argument, true);
        if (!sourceRow)
            throw SqlError(deletedMessage());
        checkUnchanged(*sourceRow, original);
    } else {
        *condition = rowId() + QStringLiteral(" = ?1");
        *argument = findRowId(original);
    }
}

RowWriter::Row RowWriter::insert(const QStringList &columns, const Row &values)
{
    mapColumns(columns);
    QStringList names, marks;
    QVariantList arguments;
    for (size_t c = 0; c < values.size(); ++c) {
        // Nulls are left out of the statement, so the database can apply its defaults and assign a
        // missing key.
        if (toSource_[c] < 0 || values[c].isNull())
            continue;
        names << quoted(sourceColumns_[toSource_[c]]);
        arguments << values[c];
        marks << QStringLiteral("?%1").arg(arguments.size());
    }
    return saved([&] { return insertRow(names, marks, arguments, values); });
}

RowWriter::Row RowWriter::insertRow(const QStringList &names, const QStringList &marks, const QVariantList &arguments,
                                    const Row &values) const
{
    // With every value null or unmapped there are no names to list, and the row is made from
    // defaults alone.
    exec(names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(name_))
                         : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(quoted(name_), names.join(", "), marks.join(", ")),
         arguments);
    if (hasKey() && !values[size_t(datasetKey_)].isNull())
        return readBack(quoted(keyName()) + QStringLiteral(" = ?1"), values[size_t(datasetKey_)], values);
    // The key the database gave: the row id on the file (an INTEGER PRIMARY KEY is it),
    // the sequence's last value on a server.
    if (!isView_)
        return readBack((hasKey() ? quoted(keyName()) : rowId()) + QStringLiteral(" = ?1"),
                        connection_.lastInsertRowId(), values);
    // A view's new row isn't looked up without a given key, so the values return as they came.
    return values;
}

RowWriter::Row RowWriter::update(const QStringList &columns, const Row &original, const Row &current)
{
    mapColumns(columns);
    return saved([&] { return updateRow(original, current); });
}

RowWriter::Row RowWriter::updateRow(const Row &original, const Row &current) const
{
    QString condition;
    QVariant where;
    lockRow(original, &condition, &where);

    QStringList assignments;
    // The row's argument holds ?1 and new values follow: changing Name and Total gives "Name" =
    // ?2, "Total" = ?3.
    QVariantList arguments{where};
    for (size_t c = 0; c < current.size(); ++c) {
        // Both records are indexed together, so they must share one column layout.
        if (toSource_[c] < 0 || sameValue(original[c], current[c]))
            continue;
        arguments << current[c];
        assignments << QStringLiteral("%1 = ?%2").arg(quoted(sourceColumns_[toSource_[c]])).arg(arguments.size());
    }
    // With nothing changed no UPDATE runs, but lockRow has still checked the row.
    if (!assignments.isEmpty())
        exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(quoted(name_), assignments.join(", "), condition),
             arguments);
    // The update may have changed the key itself, so the row is sought by its new value; a row id
    // is still the one found before.
    if (hasKey())
        return readBack(condition, current[size_t(datasetKey_)], current);
    return readBack(condition, where, current);
}

void RowWriter::remove(const QStringList &columns, const Row &original)
{
    mapColumns(columns);
    saved([&] {
        QString condition;
        QVariant where;
        lockRow(original, &condition, &where);
        exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoted(name_), condition), {where});
        // saved() expects a record; a delete has none to give, and the result is dropped.
        return Row();
    });
}
