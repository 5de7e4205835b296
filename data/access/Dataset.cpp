/*
 * Runs a SQL text through a Connection and keeps the rows it returns as an in-memory snapshot that
 * callers move through, filter, search and edit. open() and reopen() fill the RowStore and
 * showRows() makes it current; an edit then lives in buffer_ until post() sends it through a
 * RowWriter and copies the result back into the snapshot. Two row numbers run through the code:
 * list rows, which the filter can narrow, and store rows, reached with storeRow() and
 * visibleRow(). Changes of the store must drop keyIndexes_, and data sources are told through the
 * notify methods, which disableControls() holds back.
 */
#include "Dataset.h"

#include "Connection.h"
#include "DataSource.h"
#include "Field.h"
#include "Parameter.h"
#include "RecordLocator.h"
#include "RowStore.h"
#include "RowWriter.h"
#include "SqlError.h"
#include "Statement.h"
#include "StatementRun.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// ":Name" markers outside quoted text and brackets.
QStringList parameterMarkers(const QString &line)
{
    // For "Where Id = :Id And Note = ':x'" the result is just "Id", because the second colon
    // stands inside quotes. The quote state begins anew with each line, so a literal that spans
    // two lines is not followed across them.
    QStringList names;
    QChar quote;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            // Nothing within the quotes is examined. A doubled quote closes and at once reopens
            // the text, so the state is right again after it.
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('[')) {
            // A bracketed name opens with one character and ends with another, so the closing one
            // is what gets remembered.
            quote = QLatin1Char(']');
        } else if (c == QLatin1Char(':') && i + 1 < line.size()
                   && (line.at(i + 1).isLetter() || line.at(i + 1) == QLatin1Char('_'))) {
            qsizetype end = i + 1;
            while (end < line.size() && (line.at(end).isLetterOrNumber() || line.at(end) == QLatin1Char('_')))
                ++end;
            names << line.mid(i + 1, end - i - 1);
            // The loop's own increment then lands on the first character after the name.
            i = end - 1;
        }
    }
    return names;
}

// Kinds without a storage class of their own here count as Null, which bindFields() reads as "the
// values tell nothing about the type".
StorageClass storageClassOf(RowStore::Kind kind)
{
    switch (kind) {
    case RowStore::Kind::Integer:
        return StorageClass::Integer;
    case RowStore::Kind::Real:
        return StorageClass::Real;
    case RowStore::Kind::Text:
        return StorageClass::Text;
    default:
        return StorageClass::Null;
    }
}

// Tells whether a key can be searched for in a whole-number index. A double of 5.0 gives 5 and
// true, while 5.5 gives false, so that it is not cut to 5 and matched with the wrong row; a text
// such as "12" is converted too.
bool keyAsInteger(const QVariant &key, qint64 *number)
{
    bool ok = false;
    if (key.typeId() == QMetaType::Double) {
        const double real = key.toDouble();
        *number = qint64(real);
        return std::floor(real) == real;
    }
    *number = key.toLongLong(&ok);
    return ok;
}

} // namespace

Dataset::Dataset(Connection *connection, QObject *parent)
    : QObject(parent), statement_(std::make_unique<Statement>()), store_(std::make_unique<RowStore>())
{
    setConnection(connection);
}

// The loop runs over a copy, so a source that detaches itself while it is being reset does not
// change the list under the iteration.
Dataset::~Dataset()
{
    const QList<DataSource *> sources = dataSources_;
    for (DataSource *source : sources)
        source->setDataSet(nullptr);
}

// The rows and the prepared statement belong to the old connection, so both go before the pointer
// changes. The same is done when the connection announces its closing. The old signal link is cut
// first, or the former connection could still close this dataset.
void Dataset::setConnection(Connection *connection)
{
    if (connection_ == connection)
        return;
    close();
    statement_->finalize();
    disconnect(closingConnection_);
    connection_ = connection;
    if (connection_) {
        closingConnection_ = connect(connection_, &Connection::aboutToClose, this, [this] {
            close();
            statement_->finalize();
        });
    }
}

// SQL ---------------------------------------------------------------------------------

void Dataset::setSql(const QStringList &lines)
{
    // Rows read with the old text must not stay visible under the new one. Parameters are only
    // added here: those of the former text stay with their values, and a name met again keeps its
    // existing object.
    close();
    sql_ = lines;
    sqlChanged_ = true;
    for (const QString &line : lines)
        addParamsOf(line);
}

void Dataset::addSql(const QString &line)
{
    close();
    sql_ << line;
    sqlChanged_ = true;
    addParamsOf(line);
}

void Dataset::clearSql()
{
    // Parameters survive this as well, since setSql() removes none.
    setSql({});
}

void Dataset::addParamsOf(const QString &line)
{
    for (const QString &name : parameterMarkers(line)) {
        if (!findParam(name))
            addParam(name);
    }
}

// The table that writes go to is taken from the second line of the SQL, with its first five
// characters skipped: "From Goods" gives "Goods". The text must therefore keep its From clause on
// that line with the table name alone; with fewer than two lines the name is empty.
QString Dataset::sourceName() const
{
    return sql_.size() > 1 ? sql_.at(1).mid(5).trimmed() : QString();
}

// A name that exists already, compared without regard to case, gets the new type and keeps its
// object. The dataset owns the parameter, and the returned pointer stays valid as the list grows
// because the vector holds pointers.
Parameter *Dataset::addParam(const QString &name, FieldType type)
{
    if (Parameter *existing = findParam(name)) {
        existing->setDataType(type);
        return existing;
    }
    params_.push_back(std::make_unique<Parameter>(name, type));
    return params_.back().get();
}

Parameter *Dataset::findParam(const QString &name) const
{
    for (const auto &param : params_) {
        if (param->name().compare(name, Qt::CaseInsensitive) == 0)
            return param.get();
    }
    return nullptr;
}

// Use findParam() where a missing name is acceptable; here it is an error.
Parameter *Dataset::paramByName(const QString &name) const
{
    if (Parameter *param = findParam(name))
        return param;
    throw SqlError(QStringLiteral("Параметр '%1' не найден (%2)").arg(name, objectName()));
}

// Fields ------------------------------------------------------------------------------

Field *Dataset::addField(const QString &name, FieldType type, const QString &label, int width, bool visible)
{
    // The first declared field throws away the fields made from the columns, so pointers to those
    // become invalid. From then on bindFields() works with the declared ones instead of making its
    // own.
    if (!declaredFields_) {
        qDeleteAll(fields_);
        fields_.clear();
        declaredFields_ = true;
    }
    auto *field = new Field(this, name, type, Field::Kind::Data);
    field->setDisplayLabel(label);
    field->setDisplayWidth(width);
    field->setVisible(visible);
    // This gives -1 as long as no opening has delivered such a column; bindFields() looks it up
    // again at every opening.
    field->column_ = columnIndex(name);
    fields_ << field;
    return field;
}

Field *Dataset::addLookupField(const QString &name, int size, const QString &keyFields, Dataset *lookupDataSet,
                               const QString &lookupKeyFields, const QString &lookupResultField)
{
    Field *field = addField(name, FieldType::String, QString(), size);
    field->kind_ = Field::Kind::Lookup;
    // The value comes from the other dataset, so no column of this one belongs to the field even
    // if a name matches. With -1 and the Lookup kind, setStoredValue() refuses it.
    field->column_ = -1;
    // The size serves twice: as the display width given above and as the length lookupStored()
    // cuts the text to.
    field->setSize(size);
    field->keyFields_ = keyFields;
    field->lookupDataSet_ = lookupDataSet;
    field->lookupKeyFields_ = lookupKeyFields;
    field->lookupResultField_ = lookupResultField;
    return field;
}

Field *Dataset::findField(const QString &name) const
{
    for (Field *field : fields_) {
        if (field->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return field;
    }
    return nullptr;
}

Field *Dataset::fieldByName(const QString &name) const
{
    if (Field *field = findField(name))
        return field;
    throw SqlError(QStringLiteral("%1: Поле '%2' не найдено").arg(objectName(), name));
}

int Dataset::columnIndex(const QString &name) const
{
    for (int c = 0; c < columns_.size(); ++c) {
        if (columns_[c].compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

// Declared fields find their columns; otherwise the columns make the fields, and the
// field objects of a previous opening stay when the columns are the same.
void Dataset::bindFields()
{
    // A declared data field whose column the query does not return fails the opening. Lookup
    // fields are passed over, as they have no column here.
    if (declaredFields_) {
        for (Field *field : std::as_const(fields_)) {
            if (field->kind() != Field::Kind::Data)
                continue;
            field->column_ = columnIndex(field->fieldName());
            if (field->column_ < 0)
                throw SqlError(QStringLiteral("%1: Поле '%2' не найдено").arg(objectName(), field->fieldName()));
        }
        return;
    }
    // Keeping the objects matters to whoever holds Field pointers across a reopening. Comparing
    // the sizes first also keeps the index in the loop within fields_.
    bool same = fields_.size() == columns_.size();
    for (int c = 0; same && c < columns_.size(); ++c)
        same = fields_[c]->fieldName() == columns_[c];
    if (!same) {
        qDeleteAll(fields_);
        fields_.clear();
        for (const QString &name : std::as_const(columns_))
            fields_ << new Field(this, name, FieldType::Unknown, Field::Kind::Data);
    }
    for (int c = 0; c < columns_.size(); ++c) {
        Field *field = fields_[c];
        field->column_ = c;
        const StorageClass storageClass = storageClassOf(store_->kind(c));
        const QString declared = statement_->declaredType(c);
        // A column seen only empty keeps the type an earlier opening found for it.
        if (!declared.isEmpty() || storageClass != StorageClass::Null || field->dataType_ == FieldType::Unknown)
            field->dataType_ = FieldTypes::forColumn(columns_[c], declared, storageClass);
    }
}

// Values ------------------------------------------------------------------------------

QVariant Dataset::storedByColumn(const QString &name, int row) const
{
    // While a record is edited, its values come from buffer_. That test must precede the range
    // check: during an insert currentRow() equals recordCount(), one past the last row, and would
    // otherwise yield an empty value.
    const int column = columnIndex(name);
    if (column < 0)
        throw SqlError(QStringLiteral("%1: Поле '%2' не найдено").arg(objectName(), name));
    if (isEditing() && row == currentRow())
        return buffer_[size_t(column)];
    if (row < 0 || row >= recordCount())
        return QVariant();
    return store_->value(storeRow(row), column);
}

QVariant Dataset::storedValue(const Field *field) const
{
    if (state_ == State::Inactive)
        return QVariant();
    return storedValueAt(field, currentRow());
}

QVariant Dataset::storedValueAt(const Field *field, int row) const
{
    if (state_ == State::Inactive)
        return QVariant();
    // The key is read through storedByColumn(), so a lookup text follows a key changed in the edit
    // buffer before it is posted. keyFields() is used as one column name.
    if (field->kind() == Field::Kind::Lookup)
        return lookupStored(field, storedByColumn(field->keyFields(), row));
    const int column = field->columnIndex();
    if (column < 0)
        return QVariant();
    if (isEditing() && row == currentRow())
        return buffer_[size_t(column)];
    if (row < 0 || row >= recordCount())
        return QVariant();
    return store_->value(storeRow(row), column);
}

// Changes the edit buffer alone; neither the snapshot nor the database sees the value before
// post().
void Dataset::setStoredValue(Field *field, const QVariant &value)
{
    if (!isEditing())
        throw SqlError(QStringLiteral("Набор данных %1 не в режиме редактирования").arg(objectName()));
    if (field->kind() != Field::Kind::Data || field->columnIndex() < 0)
        throw SqlError(QStringLiteral("Поле '%1' нельзя изменить").arg(field->fieldName()));
    buffer_[size_t(field->columnIndex())] = value;
    notifyDataChange(field);
}

QVariant Dataset::lookupStored(const Field *field, const QVariant &key) const
{
    const Dataset *target = field->lookupDataSet();
    // A closed lookup dataset or an empty key gives an empty value and no error, so the list can
    // still be shown.
    if (!target || !target->isActive() || key.isNull())
        return QVariant();
    const int keyColumn = target->columnIndex(field->lookupKeyFields());
    const int resultColumn = target->columnIndex(field->lookupResultField());
    if (keyColumn < 0 || resultColumn < 0)
        return QVariant();
    // This is a store row, so a filter set on the lookup dataset does not hide its records from
    // the lookup.
    const int row = target->findRowByKey(keyColumn, key);
    if (row < 0)
        return QVariant();
    QString text = target->store_->value(row, resultColumn).toString();
    // With a size of 20, a text of 25 characters loses its last five; a size of 0 leaves the text
    // whole.
    if (field->size() > 0 && text.size() > field->size())
        text.truncate(field->size());
    return text;
}

// The store row whose column equals key; whole-number columns keep a hash index.
int Dataset::findRowByKey(int column, const QVariant &key) const
{
    qint64 number = 0;
    // A key that is no whole number, or a column of another kind, falls through to the scan below,
    // which compares value by value.
    if (store_->kind(column) == RowStore::Kind::Integer && keyAsInteger(key, &number)) {
        auto index = keyIndexes_.find(column);
        if (index == keyIndexes_.end()) {
            QHash<qint64, int> rows;
            rows.reserve(store_->rowCount());
            // Filling from the last row to the first lets the earliest duplicate win, since
            // insert() replaces. With key 7 in rows 2 and 5 the index ends up with 2, the same row
            // a scan from the top would find.
            for (int row = store_->rowCount() - 1; row >= 0; --row) {
                if (!store_->isNull(row, column))
                    rows.insert(store_->integerAt(row, column), row);
            }
            // The index is built at the first search of a column and kept, so code that changes
            // the store has to clear keyIndexes_ or a search may return an outdated row.
            index = keyIndexes_.insert(column, rows);
        }
        return index->value(number, -1);
    }
    for (int row = 0; row < store_->rowCount(); ++row) {
        if (RowWriter::sameValue(store_->value(row, column), key))
            return row;
    }
    return -1;
}

// Searches the whole snapshot, rows hidden by the filter included, and leaves the current record
// where it is. Unknown columns throw, while an empty or unmatched key returns an empty value.
QVariant Dataset::lookup(const QString &keyField, const QVariant &keyValue, const QString &resultField) const
{
    checkActive();
    const int keyColumn = columnIndex(keyField);
    const int resultColumn = columnIndex(resultField);
    if (keyColumn < 0 || resultColumn < 0)
        throw SqlError(QStringLiteral("%1: Поле '%2' не найдено").arg(objectName(), keyColumn < 0 ? keyField : resultField));
    const QVariant key = Field::toStorage(FieldType::Unknown, keyValue);
    const int row = key.isNull() ? -1 : findRowByKey(keyColumn, key);
    if (row < 0)
        return QVariant();
    const Field *result = findField(resultField);
    const QVariant stored = store_->value(row, resultColumn);
    // The stored form is converted by the field's type when the dataset has a field for the
    // column; otherwise it goes out as stored.
    return result ? Field::fromStorage(result->dataType(), stored) : stored;
}

// Reads the snapshot and not the edit buffer, so the result is the record as last read or written,
// which edit() and deleteRecord() rely on.
std::vector<QVariant> Dataset::rowValues(int row) const
{
    std::vector<QVariant> values;
    values.reserve(size_t(columns_.size()));
    const int physical = storeRow(row);
    for (int c = 0; c < columns_.size(); ++c)
        values.push_back(store_->value(physical, c));
    return values;
}

// Opening and closing -----------------------------------------------------------------

Connection &Dataset::requireConnection() const
{
    if (!connection_ || !connection_->isOpen())
        throw SqlError(QStringLiteral("%1: нет соединения с базой данных.").arg(objectName()));
    return *connection_;
}

void Dataset::checkActive() const
{
    if (state_ == State::Inactive)
        throw SqlError(QStringLiteral("%1: набор данных закрыт.").arg(objectName()));
}

void Dataset::prepareStatement(Connection &connection)
{
    // An unchanged text on the same connection keeps its prepared statement, so repeated openings
    // with other parameter values do not prepare it again.
    if (!sqlChanged_ && statement_->isOn(connection))
        return;
    statement_->finalize();
    *statement_ = Statement(connection, sqlText());
    // Cleared after the preparation has succeeded; a text the engine refuses stays marked as
    // changed and is prepared again at the next attempt.
    sqlChanged_ = false;
}

void Dataset::loadRows(Connection &connection, RowStore &store, QStringList &columns)
{
    StatementRun run(connection, *statement_, *this);
    columns.clear();
    for (int c = 0; c < statement_->columnCount(); ++c)
        columns << statement_->columnName(c);
    store.reset(int(columns.size()));
    try {
        while (run.step())
            statement_->appendRowTo(store);
    } catch (...) {
        // A reading that fails midway must not leave the rows fetched so far looking like a full
        // result.
        store.clear();
        throw;
    }
    store.finishLoading();
}

// A reading that the broken link stopped is noted, to be read again once it is back.
void Dataset::loadOrNote(Connection &connection, RowStore &store, QStringList &columns)
{
    try {
        prepareStatement(connection);
        loadRows(connection, store, columns);
    } catch (const SqlError &error) {
        // Any other refusal sets the flag back to false, so a dataset with a faulty query is not
        // taken for one that waits for the link.
        closedByLostLink_ = error.refusal().kind == EngineRefusal::Kind::Disconnected;
        throw;
    }
    closedByLostLink_ = false;
}

void Dataset::open()
{
    // Opening an open dataset does nothing; reopen() is the way to read the rows again.
    if (state_ != State::Inactive)
        return;
    Connection &connection = requireConnection();
    loadOrNote(connection, *store_, columns_);
    showRows(QVariant(), QString());
}

void Dataset::reopen(const QString &keepBy)
{
    if (!isActive())
        return open();
    Connection &connection = requireConnection();
    const int keyColumn = keepBy.isEmpty() ? -1 : columnIndex(keepBy);
    // The key is read before the reload, from the old rows. During an edit no key is kept, and the
    // reopened dataset stands on its first record.
    const QVariant key = keyColumn >= 0 && current_ >= 0 && !isEditing() ? store_->value(storeRow(current_), keyColumn)
                                                                         : QVariant();
    // The new rows are read into a separate store, so when the reading fails the exception leaves
    // the old rows, position and state untouched. close() comes only after that, and it drops a
    // pending edit without posting it.
    auto fresh = std::make_unique<RowStore>();
    QStringList columns;
    loadOrNote(connection, *fresh, columns);
    close();
    store_ = std::move(fresh);
    columns_ = columns;
    showRows(key, keepBy);
}

// The rows just read become the dataset's; the current record is the one whose keyField
// holds key, else the first.
void Dataset::showRows(const QVariant &key, const QString &keyField)
{
    try {
        bindFields();
        keyIndexes_.clear();
        // Bookmarks carry this number, so those taken before this reading stop being valid.
        ++generation_;
        filterRows_.clear();
        if (filtered_ && !filter_.isEmpty())
            applyFilter();
    } catch (...) {
        // The dataset is still inactive at this point, so rows that could not be bound or filtered
        // must not remain in the store.
        store_->clear();
        filterRows_.clear();
        throw;
    }
    current_ = recordCount() > 0 ? 0 : -1;
    bof_ = true;
    eof_ = recordCount() == 0;
    const int keyColumn = key.isNull() ? -1 : columnIndex(keyField);
    const int physical = keyColumn >= 0 ? findRowByKey(keyColumn, key) : -1;
    // Row 0 is left out because the defaults above already stand on it, with BOF set. A key that
    // is gone or hidden by the filter gives -1 and also leaves the first record current.
    if (const int row = physical >= 0 ? visibleRow(physical) : -1; row > 0) {
        current_ = row;
        bof_ = eof_ = false;
    }
    emit rowsReset();
    // The state must change before notifyDataChange(), which tells the sources nothing while the
    // dataset is inactive.
    setState(State::Browse);
    emit currentRowChanged(current_);
    notifyDataChange(nullptr);
    emit afterOpen(this);
    emit afterScroll(this);
}

void Dataset::close()
{
    if (state_ == State::Inactive)
        return;
    // A pending edit is discarded here, not posted. The columns and field objects stay, which lets
    // the next opening reuse them and the types found earlier.
    forgetDoubt();
    buffer_.clear();
    original_.clear();
    store_->clear();
    filterRows_.clear();
    keyIndexes_.clear();
    current_ = -1;
    bof_ = eof_ = true;
    emit rowsReset();
    setState(State::Inactive);
    emit afterClose(this);
}

// Runs the statement to its end without keeping rows; the state and the snapshot of the dataset
// are not touched.
int Dataset::execSql()
{
    Connection &connection = requireConnection();
    prepareStatement(connection);
    StatementRun run(connection, *statement_, *this);
    while (run.step()) {
    }
    return connection.changes();
}

// Position ----------------------------------------------------------------------------

int Dataset::recordCount() const
{
    return filterRows_.isActive() ? filterRows_.rowCount() : store_->rowCount();
}

int Dataset::currentRow() const
{
    // A record being inserted is shown one past the last row: with 3 records it is row 3, while
    // current_ still holds the record to return to on cancel().
    return state_ == State::Insert ? recordCount() : current_;
}

// Moving away from an edited record posts it. If the post is refused, its exception also stops the
// move, and the edit stays open.
void Dataset::checkBrowseMode()
{
    checkActive();
    if (isEditing())
        post();
}

void Dataset::moveTo(int row)
{
    if (row == current_)
        return;
    current_ = row;
    scrolled();
}

void Dataset::scrolled()
{
    emit currentRowChanged(current_);
    notifyDataChange(nullptr);
    emit afterScroll(this);
}

void Dataset::first()
{
    checkBrowseMode();
    // The flags are set here and not in moveTo(), which returns early when the row is already
    // current.
    moveTo(isEmpty() ? -1 : 0);
    bof_ = true;
    eof_ = isEmpty();
}

void Dataset::last()
{
    checkBrowseMode();
    moveTo(recordCount() - 1);
    eof_ = true;
    bof_ = isEmpty();
}

// As on the original platform: a move that cannot go on sets EOF (or BOF) and stays.
void Dataset::next()
{
    checkBrowseMode();
    if (eof_)
        return;
    // With three records, the third next() after first() finds no further row: current_ stays 2
    // and EOF is set, which ends a loop that runs until EOF.
    bof_ = false;
    if (current_ + 1 < recordCount())
        moveTo(current_ + 1);
    else
        eof_ = true;
}

void Dataset::prior()
{
    checkBrowseMode();
    if (bof_)
        return;
    eof_ = false;
    if (current_ > 0)
        moveTo(current_ - 1);
    else
        bof_ = true;
}

bool Dataset::setCurrentRow(int row)
{
    // The pending edit is posted before the range check, since posting an insert adds a row. An
    // invalid number therefore returns false with the edit already written.
    checkBrowseMode();
    if (row < 0 || row >= recordCount())
        return false;
    bof_ = eof_ = false;
    moveTo(row);
    return true;
}

Dataset::Bookmark Dataset::bookmark() const
{
    if (state_ == State::Inactive || current_ < 0)
        return {};
    // The serial names the record itself and not its place, so a bookmark outlasts the removal of
    // rows before it. During an insert it marks the record that was current before.
    return {generation_, qint64(store_->serial(storeRow(current_)))};
}

bool Dataset::bookmarkValid(const Bookmark &bookmark) const
{
    return isActive() && bookmark.isValid() && bookmark.generation == generation_
        && store_->rowOfSerial(quint32(bookmark.serial)) >= 0;
}

bool Dataset::gotoBookmark(const Bookmark &bookmark)
{
    checkBrowseMode();
    if (!bookmarkValid(bookmark))
        return false;
    int row = store_->rowOfSerial(quint32(bookmark.serial));
    // The record may exist in the snapshot and yet be hidden by the filter; the position then
    // stays as it was.
    if (filterRows_.isActive()) {
        row = filterRows_.rowOf(row);
        if (row < 0)
            return false;
    }
    bof_ = eof_ = false;
    moveTo(row);
    return true;
}

// Locate ------------------------------------------------------------------------------

bool Dataset::locate(const QString &fieldNames, const QVariant &values, LocateOptions options)
{
    checkBrowseMode();
    const int row = RecordLocator(*this, fieldNames, values, options).firstMatch();
    if (row < 0)
        return false;
    bof_ = eof_ = false;
    moveTo(row);
    return true;
}

// Filter ------------------------------------------------------------------------------

void Dataset::setFilter(const QString &filter)
{
    // The text is stored even while filtering is off and takes effect once setFiltered(true) is
    // called.
    filter_ = filter;
    if (isActive() && filtered_)
        refilter();
}

void Dataset::setFiltered(bool filtered)
{
    if (filtered_ == filtered)
        return;
    filtered_ = filtered;
    if (isActive())
        refilter();
}

void Dataset::refilter()
{
    checkBrowseMode();
    applyFilter();
    current_ = isEmpty() ? -1 : 0;
    bof_ = true;
    eof_ = isEmpty();
    emit rowsReset();
    // Called directly and not through moveTo(), because row 0 may now be another record although
    // its number has not changed.
    scrolled();
}

void Dataset::applyFilter()
{
    // Clearing first makes an empty or switched-off filter show the whole store again.
    filterRows_.clear();
    if (filtered_ && !filter_.trimmed().isEmpty())
        filterRows_.apply(filter_, *this);
}

// Editing -----------------------------------------------------------------------------

void Dataset::setState(State state)
{
    if (state_ == state)
        return;
    state_ = state;
    emit stateChanged(state);
    notifyStateChange();
}

void Dataset::append()
{
    checkBrowseMode();
    forgetDoubt();
    // The buffer starts with empty values for every column. current_ is left alone, so cancel()
    // can return to the former record.
    buffer_.assign(size_t(columns_.size()), QVariant());
    original_ = buffer_;
    setState(State::Insert);
    emit currentRowChanged(currentRow());
    notifyDataChange(nullptr);
    emit afterInsert(this);
}

void Dataset::edit()
{
    checkActive();
    if (isEditing())
        return;
    // An empty dataset has no record to edit, so editing it starts a new one.
    if (isEmpty())
        return append();
    forgetDoubt();
    // The untouched copy lets post() see whether anything changed, and it goes to the writer
    // together with the new values.
    original_ = rowValues(current_);
    buffer_ = original_;
    setState(State::Edit);
}

// A text with a NUL character would be cut short by the database's length checks and
// by everything that reads it as C text: it is refused before any write.
void Dataset::refuseNulInText() const
{
    for (size_t c = 0; c < buffer_.size(); ++c) {
        const QVariant &value = buffer_[c];
        if (value.typeId() == QMetaType::QString && value.toString().contains(QChar(0)))
            throw SqlError(EngineRefusal::Refusal{EngineRefusal::Kind::NulInText, columns_[int(c)], {}, false},
                           EngineRefusal::Action::Write)
                .reworded(EngineRefusal::Action::Write, [this](const QString &column) { return columnLabel(column); });
    }
}

// The label a user knows a column by, the titles' line-break marks as spaces; empty
// for a column the dataset does not show.
QString Dataset::columnLabel(const QString &column) const
{
    const Field *field = findField(column);
    return field ? field->displayLabel().replace(QLatin1Char('~'), QLatin1Char(' ')) : QString();
}

// Runs a write and, when it is refused, throws the refusal again reworded for the action, with
// column names replaced by the labels the user sees. Errors of other types pass through unchanged.
template<class Write>
auto Dataset::worded(EngineRefusal::Action action, Write write) const
{
    try {
        return write();
    } catch (const SqlError &error) {
        throw error.reworded(action, [this](const QString &column) { return columnLabel(column); });
    }
}

RowWriter Dataset::writer() const
{
    RowWriter writer(requireConnection(), sourceName());
    writer.setCheck(writeCheck_);
    return writer;
}

void Dataset::post()
{
    checkActive();
    if (!isEditing())
        return;
    // Handlers run before the NUL check and the write, so values they set are checked and written
    // too. When the write is refused, the exception leaves the buffer and the editing state as
    // they were, and the post can be repeated.
    emit beforePost(this);
    refuseNulInText();
    if (state_ == State::Insert) {
        // The snapshot takes the row the writer returns rather than the buffer, and only once the
        // write has succeeded.
        const int row = store_->appendRow(
            written(EngineRefusal::Action::Write, [this](RowWriter &writer) { return writer.insert(columns_, buffer_); }));
        if (filterRows_.isActive())
            filterRows_.appended(row);
        current_ = recordCount() - 1;
        keyIndexes_.clear();
        emit rowInserted(current_);
    } else {
        bool changed = false;
        for (size_t c = 0; c < buffer_.size() && !changed; ++c)
            changed = !RowWriter::sameValue(buffer_[c], original_[c]);
        // An edit that changed nothing sends no statement, but it still ends in Browse and emits
        // afterPost.
        if (changed) {
            const Row row = written(EngineRefusal::Action::Write, [this](RowWriter &writer) {
                return writer.update(columns_, original_, buffer_);
            });
            const int physical = storeRow(current_);
            for (int c = 0; c < columns_.size(); ++c)
                store_->setValue(physical, c, row[size_t(c)]);
            keyIndexes_.clear();
            emit rowChanged(current_);
        }
    }
    buffer_.clear();
    original_.clear();
    setState(State::Browse);
    emit currentRowChanged(current_);
    notifyDataChange(nullptr);
    emit afterPost(this);
}

// The doubt of an earlier attempt is this write's when it was the same: a post of the
// record being edited, or a delete of the current record.
bool Dataset::doubtFitsThisWrite(EngineRefusal::Action action) const
{
    // Ticket 0 means no doubt. An insert has no store row yet, so -1 stands for it; other writes
    // are matched by serial, because row numbers shift when records are removed.
    if (doubtTicket_ == 0 || action != doubtAction_)
        return false;
    if (state_ == State::Insert)
        return doubtSerial_ < 0;
    return current_ >= 0 && doubtSerial_ == qint64(store_->serial(storeRow(current_)));
}

// Writes through a RowWriter. When an earlier attempt of the same write had its commit
// cut off by the broken link, the server is asked first how that commit ended: made,
// what it wrote is taken and nothing is written again; not made, the write runs; not
// known yet (the link is still down), the write is refused as the link's.
Dataset::Row Dataset::written(EngineRefusal::Action action, const std::function<Row(RowWriter &)> &write)
{
    Connection &connection = requireConnection();
    // A doubt left by another record or another action must not answer for this write.
    if (!doubtFitsThisWrite(action))
        forgetDoubt();
    if (doubtTicket_ != 0) {
        switch (connection.commitOutcome(doubtTicket_)) {
        case Engine::CommitOutcome::Committed: {
            // The remembered row is taken out before the doubt is forgotten, and the caller stores
            // it just as if the write had run now.
            Row row = std::move(doubtRow_);
            forgetDoubt();
            return row;
        }
        case Engine::CommitOutcome::RolledBack:
            forgetDoubt();
            break;
        case Engine::CommitOutcome::Unknown: {
            // The doubt is kept, so the next attempt asks for the outcome again instead of writing
            // a possible duplicate.
            EngineRefusal::Refusal refusal;
            refusal.kind = EngineRefusal::Kind::Disconnected;
            throw SqlError(refusal, action);
        }
        }
    }
    return worded(action, [&] {
        RowWriter rowWriter = writer();
        if (action == EngineRefusal::Action::Delete)
            rowWriter.setCheck({}); // the write check is a post's
        try {
            return write(rowWriter);
        } catch (const SqlError &error) {
            // A ticket marks a write whose commit was cut off. What is needed to recognise and
            // finish it later is saved before the error goes on to the caller.
            if (error.refusal().commitTicket != 0) {
                doubtTicket_ = error.refusal().commitTicket;
                doubtAction_ = action;
                doubtSerial_ = state_ == State::Insert || current_ < 0 ? -1 : qint64(store_->serial(storeRow(current_)));
                doubtRow_ = rowWriter.inDoubt();
            }
            throw;
        }
    });
}

bool Dataset::refreshCurrentRow(const QString &keyField)
{
    checkActive();
    const int keyColumn = columnIndex(keyField);
    if (isEditing() || isEmpty() || keyColumn < 0)
        return false;
    return refreshStoreRow(storeRow(current_), keyColumn);
}

bool Dataset::refreshRow(const QString &keyField, const QVariant &key)
{
    checkActive();
    const int keyColumn = columnIndex(keyField);
    if (isEditing() || keyColumn < 0 || key.isNull())
        return false;
    // The search covers the whole snapshot, so a record hidden by the filter is refreshed as well.
    const int physical = findRowByKey(keyColumn, Field::toStorage(FieldType::Unknown, key));
    return physical >= 0 && refreshStoreRow(physical, keyColumn);
}

bool Dataset::refreshStoreRow(int physical, int keyColumn)
{
    const QVariant key = store_->value(physical, keyColumn);
    if (key.isNull())
        return false;
    Connection &connection = requireConnection();
    // The dataset's own query is wrapped and narrowed to one key. For a key column Id the text
    // ends with: Where "Id" = :refreshedRowKey. The column is quoted, with inner quotes doubled,
    // so that unusual names still work.
    const QString marker = QStringLiteral(":refreshedRowKey");
    QString quotedColumn = columns_[keyColumn];
    quotedColumn.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    // The line breaks around the inner text keep a line comment at its end from swallowing the
    // closing bracket. One arg() call fills the three places together, so a percent mark followed
    // by a digit in the SQL is not replaced in turn.
    Statement narrowed(connection, QStringLiteral("Select * From (\n%1\n) As refreshed Where \"%2\" = %3")
                                                .arg(sqlText(), quotedColumn, marker));
    std::vector<QVariant> values;
    {
        StatementRun run(connection, narrowed, *this);
        // The marker is this method's own and not one of the dataset's parameters, so it is bound
        // here, before the first step.
        for (int i = 1; i <= narrowed.parameterCount(); ++i) {
            if (narrowed.parameterName(i) == marker)
                narrowed.bind(i, key);
        }
        // No row means the record is gone or no longer fits the query. The snapshot then keeps its
        // old values, and the caller learns of it from the false result.
        if (!run.step() || narrowed.columnCount() != columns_.size())
            return false;
        for (int c = 0; c < columns_.size(); ++c)
            values.push_back(narrowed.value(c));
        if (run.step())
            return false; // the key is not unique in the list
    }
    // The store is changed only after the second step has shown that the key is unique, so a
    // refused refresh leaves the row whole.
    for (int c = 0; c < columns_.size(); ++c)
        store_->setValue(physical, c, values[size_t(c)]);
    keyIndexes_.clear();
    // The filter is not evaluated again: a visible row stays visible even when its new values no
    // longer match.
    const int row = visibleRow(physical);
    if (row >= 0)
        emit rowChanged(row);
    if (row >= 0 && row == current_)
        notifyDataChange(nullptr);
    return true;
}

// The row of the list that shows a snapshot row; -1 when the filter hides it.
int Dataset::visibleRow(int physical) const
{
    // Without a filter both numberings are the same.
    if (!filterRows_.isActive())
        return physical;
    for (int row = 0; row < recordCount(); ++row) {
        if (filterRows_.storeRow(row) == physical)
            return row;
    }
    return -1;
}

void Dataset::cancel()
{
    if (!isEditing())
        return;
    // A doubt about a post ends with the edit it belonged to; one about a delete is not this
    // edit's.
    if (doubtAction_ == EngineRefusal::Action::Write)
        forgetDoubt();
    const bool inserting = state_ == State::Insert;
    buffer_.clear();
    original_.clear();
    setState(State::Browse);
    // The shown row was the one past the end, so listeners are sent back to the record that was
    // current before append().
    if (inserting)
        emit currentRowChanged(current_);
    notifyDataChange(nullptr);
    emit afterCancel(this);
}

void Dataset::deleteRecord()
{
    checkActive();
    // A record not yet posted exists in the buffer alone, so dropping the buffer is the whole
    // deletion.
    if (state_ == State::Insert)
        return cancel();
    if (isEmpty())
        throw SqlError(QStringLiteral("%1: нет записи для удаления.").arg(objectName()));
    // Unposted changes of the record are dropped first; the delete is given the values of the
    // snapshot.
    cancel();
    emit beforeDelete(this);
    written(EngineRefusal::Action::Delete, [this](RowWriter &writer) {
        writer.remove(columns_, rowValues(current_));
        return Row();
    });

    const int removed = current_;
    // The store row has to be worked out while the filtered list still contains the record.
    const int physical = storeRow(removed);
    store_->removeRow(physical);
    if (filterRows_.isActive())
        filterRows_.removed(removed);
    keyIndexes_.clear();
    // The following record moves into the freed place. Of 5 records, deleting row 1 leaves row 1
    // current and deleting row 4 makes row 3 current; deleting the sole record gives -1.
    current_ = std::min(removed, recordCount() - 1);
    bof_ = current_ <= 0;
    eof_ = current_ == recordCount() - 1;
    emit rowRemoved(removed);
    emit currentRowChanged(current_);
    notifyDataChange(nullptr);
    emit afterDelete(this);
    emit afterScroll(this);
}

// Data sources ------------------------------------------------------------------------

void Dataset::attachDataSource(DataSource *dataSource)
{
    if (!dataSources_.contains(dataSource))
        dataSources_ << dataSource;
}

void Dataset::detachDataSource(DataSource *dataSource)
{
    dataSources_.removeAll(dataSource);
}

void Dataset::notifyDataChange(Field *field)
{
    // The field is not remembered while controls are disabled, so enableControls() later reports
    // one change of the whole record, with a null field.
    if (controlsDisabled_ > 0) {
        dataChangePending_ = true;
        return;
    }
    if (state_ == State::Inactive)
        return;
    // A copy is walked here too, so a source may attach or detach while it is being told.
    const QList<DataSource *> sources = dataSources_;
    for (DataSource *source : sources)
        source->notifyDataChange(field);
}

void Dataset::notifyStateChange()
{
    if (controlsDisabled_ > 0) {
        stateChangePending_ = true;
        return;
    }
    const QList<DataSource *> sources = dataSources_;
    for (DataSource *source : sources)
        source->notifyStateChange();
}

void Dataset::disableControls()
{
    // Calls nest: after two of them, one enableControls() still leaves the sources silent. The
    // dataset's own signals are emitted all the same.
    ++controlsDisabled_;
}

void Dataset::enableControls()
{
    // A surplus call does nothing, which keeps the counter from falling below zero.
    if (controlsDisabled_ == 0 || --controlsDisabled_ > 0)
        return;
    // The state goes out before the data, so the sources already know the new mode when they read
    // the values. Each flag is reset before its call, and many held-back changes become one
    // notice.
    if (std::exchange(stateChangePending_, false))
        notifyStateChange();
    if (std::exchange(dataChangePending_, false))
        notifyDataChange(nullptr);
}
