#pragma once

#include "Connection.h"
#include "EngineRefusal.h"
#include "FieldType.h"
#include "RecordFilter.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class DataSource;
class Field;
class Parameter;
class RowStore;
class RowWriter;
class Statement;

// A named query over the program's database (objectName is its component name, "qFiz").
// Its SQL is held as lines; ":Name" parameters are bound from its parameters, which
// start null. Opening takes a snapshot of all rows; rows written elsewhere show only
// after the next open. The dataset has a current record, moves over the snapshot, finds
// records (locate), narrows them with a client-side filter "Column='value'", and edits
// the current record: append, edit, post, cancel, delete. Post and delete write through
// to the source on the From line (the second SQL line without its first five characters)
// with optimistic locking; a failed post leaves the dataset editing.
//
// Rows are numbered from 0 in the order of the snapshot (after the filter); while a new
// record is being inserted, currentRow() is recordCount(), a row not yet in the snapshot.
//
// A post or delete whose commit a broken link to the server cut off is remembered: the
// next post or delete of the same record asks the connection how that commit ended before
// it writes (Connection::commitOutcome), so a record the server did save is not saved twice.
class Dataset : public QObject
{
    Q_OBJECT

public:
    enum class State { Inactive, Browse, Edit, Insert };
    Q_ENUM(State)

    enum LocateOption { CaseInsensitive = 0x1, PartialKey = 0x2 };
    Q_DECLARE_FLAGS(LocateOptions, LocateOption)

    // A remembered record; valid until the dataset is opened again.
    struct Bookmark
    {
        quint64 generation = 0;
        qint64 serial = -1;
        bool isValid() const { return serial >= 0; }
    };

    explicit Dataset(Connection *connection = nullptr, QObject *parent = nullptr);
    ~Dataset() override;

    Connection *connection() const { return connection_; }
    void setConnection(Connection *connection);

    // SQL text as lines; changing it closes the dataset. New ":Name" parameters of the
    // text are added (null); parameters already there keep their values.
    QStringList sql() const { return sql_; }
    void setSql(const QStringList &lines);
    void addSql(const QString &line);
    void clearSql();
    QString sqlText() const { return sql_.join(QLatin1Char('\n')); }
    // The table or saved query the dataset edits: the second line without "From ".
    QString sourceName() const;

    // Parameters, found by name without regard to case; paramByName throws SqlError.
    Parameter *addParam(const QString &name, FieldType type = FieldType::Unknown);
    Parameter *findParam(const QString &name) const;
    Parameter *paramByName(const QString &name) const;
    int paramCount() const { return int(params_.size()); }
    Parameter *param(int index) const { return params_[size_t(index)].get(); }

    // Declared fields: once any is added the dataset has exactly those, in that order.
    // Without declarations it has one field per column of the query.
    Field *addField(const QString &name, FieldType type, const QString &label = QString(), int width = 10,
                    bool visible = true);
    Field *addLookupField(const QString &name, int size, const QString &keyFields, Dataset *lookupDataSet,
                          const QString &lookupKeyFields, const QString &lookupResultField);
    bool hasDeclaredFields() const { return declaredFields_; }
    int fieldCount() const { return int(fields_.size()); }
    Field *field(int index) const { return fields_[index]; }
    const QList<Field *> &fields() const { return fields_; }
    Field *findField(const QString &name) const;
    // Throws SqlError "Поле 'X' не найдено".
    Field *fieldByName(const QString &name) const;

    // Open runs the SQL and takes the snapshot; throws SqlError and stays closed when
    // the statement fails or a declared field has no column.
    void open();
    void close();
    // Reads the rows again with the statement as it is, as close() and open() do, except
    // that a reading that fails leaves the dataset as it was, its rows still shown. keepBy
    // names the field whose value finds the current record again; empty, or a record no
    // longer there, gives the first record, as open(). A closed dataset is opened.
    void reopen(const QString &keepBy = QString());
    // The last opening failed because the link to the server broke: the dataset is to be
    // opened once the link is back.
    bool closedByLostLink() const { return closedByLostLink_; }
    bool isActive() const { return state_ != State::Inactive; }
    void setActive(bool active) { active ? open() : close(); }
    // Runs a statement that returns no rows; gives the number of rows it changed.
    int execSql();
    State state() const { return state_; }
    bool isEditing() const { return state_ == State::Edit || state_ == State::Insert; }

    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    int currentRow() const;
    void first();
    void last();
    void next();
    void prior();
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    // Moves to a row (a grid's click); false when there is no such row.
    bool setCurrentRow(int row);

    Bookmark bookmark() const;
    bool bookmarkValid(const Bookmark &bookmark) const;
    bool gotoBookmark(const Bookmark &bookmark);

    // Finds the first record (in snapshot order) whose fields match; fieldNames is one
    // name or several separated by ';' (values then a QVariantList). Moves there and
    // returns true, or stays and returns false.
    bool locate(const QString &fieldNames, const QVariant &values, LocateOptions options = {});
    // The value of resultField in the record whose keyField equals keyValue, without
    // moving; null when there is none.
    QVariant lookup(const QString &keyField, const QVariant &keyValue, const QString &resultField) const;

    // A client-side filter of the form Column='value' (apostrophes doubled inside),
    // compared without regard to case; applied while filtered is on.
    QString filter() const { return filter_; }
    void setFilter(const QString &filter);
    bool isFiltered() const { return filtered_; }
    void setFiltered(bool filtered);

    void append();
    void edit();
    // Writes the record inside a write transaction of its own (or the caller's); the
    // write check, when one is set, runs in it first.
    void post();
    // A check of what the database holds at the moment of writing, run inside each
    // post's write transaction before the record is written; an exception it throws
    // leaves nothing written and the dataset editing. Empty: none.
    void setWriteCheck(std::function<void()> check) { writeCheck_ = std::move(check); }
    void cancel();
    void deleteRecord();

    // Reads the current record again from the dataset's own statement (its selection and
    // parameters as they are), narrowed to the record's key, and puts the values in
    // place: order, bookmarks and the current row stay, and data sources hear of the
    // change. False, changing nothing, when the statement no longer gives exactly one
    // record of that key: the record left the list, and only reading it all again
    // shows that.
    bool refreshCurrentRow(const QString &keyField);
    // The same for the record whose keyField holds key, current or not (a row that
    // another workstation changed); false when the list has no such record.
    bool refreshRow(const QString &keyField, const QVariant &key);

    // While disabled, data sources hear nothing; enabling tells them once what changed.
    void disableControls();
    void enableControls();

    // The raw snapshot (all rows, the filter aside), for item models and benchmarks.
    const RowStore &rows() const { return *store_; }
    QStringList columnNames() const { return columns_; }
    int columnIndex(const QString &name) const;

signals:
    void afterOpen(Dataset *dataSet);
    void afterClose(Dataset *dataSet);
    void afterInsert(Dataset *dataSet);
    void beforePost(Dataset *dataSet);
    void afterPost(Dataset *dataSet);
    void afterCancel(Dataset *dataSet);
    void beforeDelete(Dataset *dataSet);
    void afterDelete(Dataset *dataSet);
    void afterScroll(Dataset *dataSet);
    void stateChanged(Dataset::State state);

    // For item models: the snapshot was replaced, a row came, went or changed.
    void rowsReset();
    void rowInserted(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void currentRowChanged(int row);

private:
    void refuseNulInText() const;
    // The writer of a post, with the write check.
    RowWriter writer() const;
    QString columnLabel(const QString &column) const;
    // Runs a write, wording a refusal of the database with the labels of the fields.
    template<class Write>
    auto worded(EngineRefusal::Action action, Write write) const;
    using Row = std::vector<QVariant>;
    Row written(EngineRefusal::Action action, const std::function<Row(RowWriter &)> &write);
    bool doubtFitsThisWrite(EngineRefusal::Action action) const;
    void forgetDoubt() { doubtTicket_ = 0; doubtRow_.clear(); }
    friend class DataSource;
    friend class Field;
    friend class RecordLocator;

    void attachDataSource(DataSource *dataSource);
    void detachDataSource(DataSource *dataSource);
    void notifyDataChange(Field *field);
    void notifyStateChange();

    QVariant storedValue(const Field *field) const;
    QVariant storedValueAt(const Field *field, int row) const;
    void setStoredValue(Field *field, const QVariant &value);
    QVariant lookupStored(const Field *field, const QVariant &key) const;
    QVariant storedByColumn(const QString &name, int row) const;
    int findRowByKey(int column, const QVariant &key) const;
    bool refreshStoreRow(int physical, int keyColumn);
    int visibleRow(int physical) const;

    Connection &requireConnection() const;
    void checkActive() const;
    void checkBrowseMode();
    void prepareStatement(Connection &connection);
    void loadRows(Connection &connection, RowStore &store, QStringList &columns);
    void loadOrNote(Connection &connection, RowStore &store, QStringList &columns);
    void showRows(const QVariant &key, const QString &keyField);
    void bindFields();
    void addParamsOf(const QString &line);
    void setState(State state);
    void moveTo(int row);
    void scrolled();
    void applyFilter();
    void refilter();
    int storeRow(int row) const { return filterRows_.isActive() ? filterRows_.storeRow(row) : row; }
    std::vector<QVariant> rowValues(int row) const;

    QPointer<Connection> connection_;
    QMetaObject::Connection closingConnection_;
    QStringList sql_;
    bool sqlChanged_ = true;
    std::unique_ptr<Statement> statement_;
    std::vector<std::unique_ptr<Parameter>> params_;

    QList<Field *> fields_;
    bool declaredFields_ = false;
    QStringList columns_;
    std::unique_ptr<RowStore> store_;
    quint64 generation_ = 0;

    State state_ = State::Inactive;
    int current_ = -1;
    bool bof_ = true;
    bool eof_ = true;
    std::vector<QVariant> buffer_;
    std::vector<QVariant> original_;

    std::function<void()> writeCheck_;

    QString filter_;
    bool filtered_ = false;
    RecordFilter filterRows_;

    QList<DataSource *> dataSources_;
    int controlsDisabled_ = 0;
    bool dataChangePending_ = false;
    bool stateChangePending_ = false;

    // Lookup indexes by key column, built on first use and dropped when rows change.
    mutable QHash<int, QHash<qint64, int>> keyIndexes_;

    bool closedByLostLink_ = false;
    // A write whose commit a broken link cut off: its ticket, what it was (a post or a
    // delete), the snapshot row it changed (an insert: none) and what it wrote.
    quint64 doubtTicket_ = 0;
    EngineRefusal::Action doubtAction_ = EngineRefusal::Action::Write;
    qint64 doubtSerial_ = -1;
    Row doubtRow_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Dataset::LocateOptions)
