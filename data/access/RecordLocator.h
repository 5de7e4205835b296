#pragma once

#include "Dataset.h"
#include "RowStore.h"

#include <QString>
#include <QVariant>

#include <vector>

class Field;

// The search behind Dataset::locate: the first record, in the dataset's order, whose
// fields match the sought values, exactly or as a prefix, with or without regard to case.
// Whole numbers and text are compared straight from the snapshot's arrays; other values
// through their fields. A value that cannot be of its field's type matches no record.
class RecordLocator
{
public:
    // fieldNames is one name or several separated by ';' (values then a QVariantList);
    // throws SqlError for a name the dataset does not have.
    RecordLocator(const Dataset &dataSet, const QString &fieldNames, const QVariant &values,
                  Dataset::LocateOptions options);

    // The first matching row, or -1.
    int firstMatch() const;

private:
    // One field's condition.
    struct Term
    {
        const Field *field;
        QVariant stored;   // the sought value in storage form (exact match of non-text)
        QString text;      // the sought text (text or partial match)
        bool byText = false;
        bool valid = true; // false when the value cannot be of the field's type
        int column = -1;   // the snapshot column, when it can be read directly
        RowStore::Kind kind = RowStore::Kind::Empty;
    };

    Term termFor(const QString &fieldName, const QVariant &value) const;
    bool matches(int row) const;
    bool termMatches(const Term &term, int row, int storeRow) const;
    bool textMatches(const QString &text, const Term &term) const;

    const Dataset &dataSet_;
    const RowStore &store_;
    Dataset::LocateOptions options_;
    std::vector<Term> terms_;
};
