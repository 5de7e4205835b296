/*
 * Searches a dataset row by row for the first one that meets every sought field value. The
 * constructor turns names and values into terms, settling once how each is compared; firstMatch
 * then tests the rows in order. Terms remember a column's number and kind, and the dataset is held
 * by reference, so it must outlive the locator and its snapshot must not change in between.
 */
#include "RecordLocator.h"

#include "Field.h"
#include "RowWriter.h"
#include "SqlError.h"

RecordLocator::RecordLocator(const Dataset &dataSet, const QString &fieldNames, const QVariant &values,
                             Dataset::LocateOptions options)
    : dataSet_(dataSet), store_(dataSet.rows()), options_(options)
{
    const QStringList names = fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // With several names, a missing value counts as null: A;B with one value in the list seeks
    // null in B.
    const QVariantList sought = names.size() == 1 ? QVariantList{values} : values.toList();
    for (int i = 0; i < names.size(); ++i)
        terms_.push_back(termFor(names[i].trimmed(), i < sought.size() ? sought[i] : QVariant()));
}

RecordLocator::Term RecordLocator::termFor(const QString &fieldName, const QVariant &value) const
{
    Term term{dataSet_.fieldByName(fieldName), QVariant(), QString()};
    term.byText = (options_ & Dataset::PartialKey) || term.field->dataType() == FieldType::String
               || term.field->kind() == Field::Kind::Lookup;
    if (term.byText) {
        term.text = value.isNull() ? QString() : value.toString();
        term.stored = value.isNull() ? QVariant() : QVariant(term.text);
    } else {
        try {
            term.stored = Field::toStorage(term.field->dataType(), value);
        } catch (const SqlError &) {
            term.valid = false;
        }
    }
    // Direct reading is set up only for a non-null value: the fast paths reject null cells,
    // whereas a sought null has to match them, which the general path does.
    if (term.field->kind() == Field::Kind::Data && term.field->columnIndex() >= 0 && !term.stored.isNull()) {
        term.column = term.field->columnIndex();
        term.kind = store_.kind(term.column);
    }
    return term;
}

int RecordLocator::firstMatch() const
{
    const int count = dataSet_.recordCount();
    for (int row = 0; row < count; ++row) {
        if (matches(row))
            return row;
    }
    return -1;
}

bool RecordLocator::matches(int row) const
{
    const int storeRow = dataSet_.storeRow(row);
    for (const Term &term : terms_) {
        if (!term.valid || !termMatches(term, row, storeRow))
            return false;
    }
    return true;
}

bool RecordLocator::termMatches(const Term &term, int row, int storeRow) const
{
    if (term.kind == RowStore::Kind::Integer && !term.byText && term.stored.typeId() == QMetaType::LongLong)
        return !store_.isNull(storeRow, term.column)
            && store_.integerAt(storeRow, term.column) == term.stored.toLongLong();
    if (term.kind == RowStore::Kind::Text && term.byText)
        return !store_.isNull(storeRow, term.column) && textMatches(store_.textAt(storeRow, term.column), term);
    // Lookup fields, reals and sought nulls are among those that come here. Null matches only
    // null, even in a prefix search.
    const QVariant stored = dataSet_.storedValueAt(term.field, row);
    if (term.stored.isNull() || stored.isNull())
        return term.stored.isNull() == stored.isNull();
    return term.byText ? textMatches(Field::textOf(term.field->dataType(), stored), term)
                       : RowWriter::sameValue(stored, term.stored);
}

bool RecordLocator::textMatches(const QString &text, const Term &term) const
{
    const Qt::CaseSensitivity sensitivity =
        options_ & Dataset::CaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // With PartialKey, an empty sought text matches any text.
    return options_ & Dataset::PartialKey ? text.startsWith(term.text, sensitivity)
                                          : text.compare(term.text, sensitivity) == 0;
}
