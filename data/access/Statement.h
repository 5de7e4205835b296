#pragma once

#include "StorageClass.h"

#include <QString>
#include <QVariant>

#include <memory>

class Connection;
class EngineStatement;
class RowStore;

// One prepared statement on the connection's engine (EngineStatement), let go when it
// goes. Values cross in the storage classes: null, qlonglong, double, QString,
// QByteArray; a QDate or QDateTime is bound as its day number and a bool as 0 or 1.
class Statement
{
public:
    Statement();
    // Throws SqlError with the database's message, or when the connection is closed.
    Statement(Connection &connection, const QString &sql);
    ~Statement();
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool isPrepared() const { return statement_ != nullptr; }
    // True when prepared on the database the connection has open now.
    bool isOn(const Connection &connection) const;

    // Parameters are numbered from 1.
    int parameterCount() const;
    QString parameterName(int index) const;
    void bind(int index, const QVariant &value);

    // Runs one step: true while it delivers a row. Throws SqlError.
    bool step();
    // Ready to run again, with all parameters null.
    void reset();
    void finalize();

    int columnCount() const;
    QString columnName(int column) const;
    QString declaredType(int column) const;
    StorageClass storageClass(int column) const;
    QVariant value(int column) const;
    // Copies the current row into the snapshot.
    void appendRowTo(RowStore &store) const;

private:
    std::unique_ptr<EngineStatement> statement_;
    quint64 engineSerial_ = 0;
};
