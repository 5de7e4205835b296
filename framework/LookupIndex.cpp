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
    if (!list || !list->isActive())
        return;
    rows_ = list->recordCount();
    const Field *key = list->findField(keyField);
    const Field *text = list->findField(textField);
    keys_.reserve(rows_);
    texts_.reserve(size_t(rows_));
    // From the bottom up, so that the first row of a repeated key is the one kept.
    for (int row = rows_ - 1; row >= 0; --row) {
        if (const QVariant value = key ? key->valueAt(row) : QVariant(); !value.isNull())
            keys_.insert(keyForm(value), row);
        texts_.emplace_back(text ? text->displayTextAt(row).toCaseFolded() : QString(), row);
    }
    std::sort(texts_.begin(), texts_.end());
}

void LookupIndex::clear()
{
    list_ = nullptr;
    rows_ = -1;
    keys_.clear();
    texts_.clear();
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
    return keys_.value(keyForm(key), -1);
}

int LookupIndex::rowOfText(const QString &text) const
{
    const QString folded = text.toCaseFolded();
    const auto at = std::lower_bound(texts_.begin(), texts_.end(), std::make_pair(folded, -1));
    return at != texts_.end() && at->first == folded ? at->second : -1;
}

// The texts with the prefix lie together in the sorted list; the first row among them
// is the answer (a one-letter prefix spans a few thousand entries at most).
int LookupIndex::rowStartingWith(const QString &text) const
{
    if (text.isEmpty())
        return -1;
    const QString folded = text.toCaseFolded();
    int first = -1;
    for (auto at = std::lower_bound(texts_.begin(), texts_.end(), std::make_pair(folded, -1));
         at != texts_.end() && at->first.startsWith(folded); ++at) {
        if (first < 0 || at->second < first)
            first = at->second;
    }
    return first;
}

QString LookupIndex::keyForm(const QVariant &key)
{
    bool number = false;
    const qlonglong value = key.toLongLong(&number);
    return number ? QStringLiteral("n") + QString::number(value) : QStringLiteral("s") + key.toString();
}
