#pragma once

#include "StorageClass.h"

#include <QString>
#include <QVariant>

class RowStore;

// One prepared statement of an engine. Values cross in the storage classes: null,
// qlonglong, double, QString, QByteArray; a QDate or QDateTime is bound as its day
// number and a bool as 0 or 1. Parameters are numbered from 1; a ":Name" marker keeps
// its name (with the colon), a numbered one ("?1") has none.
class EngineStatement
{
public:
    // A value to bind, in its storage class: integer for Integer, real for Real, bytes
    // (UTF-8 for Text) otherwise.
    struct Bound
    {
        StorageClass storageClass = StorageClass::Null;
        qint64 integer = 0;
        double real = 0;
        QByteArray bytes;
    };

    virtual ~EngineStatement();

    // What a value binds as: whole numbers and bools as integers, reals and dates (their
    // day numbers) as reals, bytes as bytes, anything else as its text.
    static Bound boundOf(const QVariant &value);

    virtual int parameterCount() const = 0;
    virtual QString parameterName(int index) const = 0;
    virtual void bind(int index, const QVariant &value) = 0;

    // Runs one step: true while it delivers a row. Throws SqlError.
    virtual bool step() = 0;
    // Ready to run again, with all parameters null.
    virtual void reset() = 0;

    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    // The column's declared SQL type ("INTEGER", "REAL", "TEXT"); empty when it has none.
    virtual QString declaredType(int column) const = 0;
    // Of the current row.
    virtual StorageClass storageClass(int column) const = 0;
    virtual QVariant value(int column) const = 0;

    // The hot path of opening: copies the current row into the snapshot.
    virtual void appendRowTo(RowStore &store) const = 0;
};
