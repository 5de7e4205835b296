#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

class Connection;

// Writes one record of a dataset back to its source: the table or updatable view named
// on the From line of its SQL. A source with an id column (any letter case) is written by
// that key; one without (the Const row) by its rowid, found from the record's values.
// Only changed columns are written. Before changing or deleting, the row is read again
// inside the write transaction and compared with the record as it was read: a row that
// another connection changed or deleted makes the write fail, so nothing is overwritten
// silently (on a server the read locks the row, so the other save waits for this one).
// A save that met another workstation's save (a deadlock, a serialization failure) runs
// once more from its start. Values cross in storage classes (null, qlonglong, double,
// QString, QByteArray).
class RowWriter
{
public:
    using Row = std::vector<QVariant>;

    // Throws SqlError when the source is not in the database.
    RowWriter(Connection &connection, const QString &sourceName);

    // Runs inside the write transaction, before each write (and again when the write runs
    // once more): a check of what the database holds at that moment. Throwing refuses
    // the write with nothing written.
    void setCheck(std::function<void()> check) { check_ = std::move(check); }

    // Each returns the record as the source holds it afterwards, by the dataset's
    // columns; a column the source lacks keeps the value given.
    Row insert(const QStringList &columns, const Row &values);
    Row update(const QStringList &columns, const Row &original, const Row &current);
    void remove(const QStringList &columns, const Row &original);

    // The bare name of a source as the From line gives it ("[References]" → References).
    static QString bareName(const QString &sourceText);
    static bool sameValue(const QVariant &a, const QVariant &b);

    static QString changedMessage();
    static QString deletedMessage();

    // How often a save that met another workstation's save runs again.
    static constexpr int retries = 1;

    // What the last write wrote when its commit was cut off by a broken link (its refusal
    // carries the commitTicket): the record as it stands if the server made the commit.
    const Row &inDoubt() const { return inDoubt_; }

private:
    void describeSource();
    void mapColumns(const QStringList &columns);
    bool hasKey() const { return keyColumn_ >= 0; }
    QString quoted(const QString &identifier) const;
    // The column that finds a row of a source without a key column.
    QString rowId() const;
    // What locks the row read again before a change; empty on the file.
    QString rowLock() const;
    QString keyName() const { return sourceColumns_[keyColumn_]; }

    Row saved(const std::function<Row()> &write);
    Row insertRow(const QStringList &names, const QStringList &marks, const QVariantList &arguments,
                  const Row &values) const;
    Row updateRow(const Row &original, const Row &current) const;
    std::optional<Row> readWhere(const QString &condition, const QVariant &argument, bool lock = false) const;
    Row readBack(const QString &condition, const QVariant &argument, const Row &fallback) const;
    void checkUnchanged(const Row &sourceRow, const Row &original) const;
    QVariant findRowId(const Row &original) const;
    void lockRow(const Row &original, QString *condition, QVariant *argument) const;
    void exec(const QString &sql, const QVariantList &arguments) const;

    Connection &connection_;
    std::function<void()> check_;
    QString name_;
    bool isView_ = false;
    QStringList sourceColumns_;
    int keyColumn_ = -1;            // in sourceColumns_
    std::vector<int> toSource_;     // dataset column → source column, -1 when none
    int datasetKey_ = -1;           // dataset column of the key
    Row inDoubt_;
};
