/*
 * Finds rows of a lookup list by key, by whole text or by the beginning of a text. build fills the
 * key tables at once, while the sorted texts are made on the first text search and kept until
 * clear. Lookups answer with a row number or -1, and isBuiltFor tells whether the index still fits
 * a list and its fields. The list is read again for the texts, so it must outlive the index's use
 * of it.
 */
#include "LookupIndex.h"

#include "Dataset.h"
#include "Field.h"

#include <algorithm>

void LookupIndex::build(const Dataset *list, const QString &keyField, const QString &textField)
{
    clear();
    list_ = list;
    keyField_ = keyField;
    textField_ = textField;
    // A missing or closed list leaves the row count at -1, so lookups find nothing and isBuiltFor
    // stays false.
    if (!list || !list->isActive())
        return;
    rows_ = list->recordCount();
    const Field *key = list->findField(keyField);
    // Without the key field, key lookups fail, but the row count is set and text searches still
    // work.
    if (!key)
        return;
    numberKeys_.reserve(rows_);
    // From the bottom up, so that the first row of a repeated key is the one kept.
    for (int row = rows_ - 1; row >= 0; --row) {
        if (const QVariant value = key->valueAt(row); !value.isNull())
            slotOf(value) = row;
    }
}

const std::vector<std::pair<QString, int>> &LookupIndex::texts() const
{
    // A negative row count also covers the null list, which must not be reached below.
    if (textsSorted_ || rows_ < 0)
        return texts_;
    const Field *text = list_->findField(textField_);
    texts_.reserve(size_t(rows_));
    for (int row = 0; row < rows_; ++row)
        texts_.emplace_back(text ? text->displayTextAt(row).toCaseFolded() : QString(), row);
    // Pairs sort by text and then by row, so among equal texts the lowest row comes first.
    std::sort(texts_.begin(), texts_.end());
    textsSorted_ = true;
    return texts_;
}

void LookupIndex::clear()
{
    list_ = nullptr;
    rows_ = -1;
    numberKeys_.clear();
    textKeys_.clear();
    texts_.clear();
    textsSorted_ = false;
}

bool LookupIndex::isBuiltFor(const Dataset *list, const QString &keyField, const QString &textField) const
{
    return list_ == list && list && list->isActive() && rows_ == list->recordCount() && keyField_ == keyField
        && textField_ == textField;
}

int LookupIndex::rowOfKey(const QVariant &key) const
{
    if (key.isNull())
        return -1;
    return rowOf(key);
}

int LookupIndex::rowOfText(const QString &text) const
{
    const QString folded = text.toCaseFolded();
    const auto &sorted = texts();
    // Since -1 is below every row, the search lands on the first entry of the text: with "ivanov"
    // at rows 4 and 9 it returns 4.
    const auto at = std::lower_bound(sorted.begin(), sorted.end(), std::make_pair(folded, -1));
    return at != sorted.end() && at->first == folded ? at->second : -1;
}

// The texts with the prefix lie together in the sorted list; the first row among them
// is the answer (a one-letter prefix spans a few thousand entries at most).
int LookupIndex::rowStartingWith(const QString &text) const
{
    if (text.isEmpty())
        return -1;
    const QString folded = text.toCaseFolded();
    const auto &sorted = texts();
    int first = -1;
    for (auto at = std::lower_bound(sorted.begin(), sorted.end(), std::make_pair(folded, -1));
         at != sorted.end() && at->first.startsWith(folded); ++at) {
        // The range is in text order, not row order: for "a", with "ab" at row 7 and "ac" at row
        // 2, the answer is 2.
        if (first < 0 || at->second < first)
            first = at->second;
    }
    return first;
}

int &LookupIndex::slotOf(const QVariant &key)
{
    bool number = false;
    const qlonglong value = key.toLongLong(&number);
    // The number 12 and the text "12" share one entry, so key types may differ between list and
    // caller. rowOf must divide keys in the same way. The reference points into the table and
    // should be used before the next insertion.
    return number ? numberKeys_[value] : textKeys_[key.toString()];
}

int LookupIndex::rowOf(const QVariant &key) const
{
    bool number = false;
    const qlonglong value = key.toLongLong(&number);
    // value() is used instead of [] so that a failed search adds no entry.
    return number ? numberKeys_.value(value, -1) : textKeys_.value(key.toString(), -1);
}
