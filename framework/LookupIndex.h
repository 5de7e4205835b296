#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

class Dataset;

// What a lookup combo asks of its list on every key: the row of a key, the row of a
// text, the first row whose text starts with what was typed. Built once per reading of
// the list (keys hashed, case-folded texts sorted), so a key costs a hash lookup or a
// binary search however long the list, instead of a scan of it. The texts are folded and
// sorted on the first question about a text: a combo shows its key as soon as its list
// opens, and most combos are never typed into.
//
// Rows are the list's own order; where several rows answer, the first of them counts,
// as a scan from the top finds it. Texts compare ignoring letter case; keys compare as
// numbers when both read as numbers, else as text.
class LookupIndex
{
public:
    // Built from the dataset's rows, its key field and its display field.
    void build(const Dataset *list, const QString &keyField, const QString &textField);
    void clear();
    bool isBuiltFor(const Dataset *list, const QString &keyField, const QString &textField) const;

    int rowOfKey(const QVariant &key) const;
    int rowOfText(const QString &text) const;
    int rowStartingWith(const QString &text) const;

private:
    // Where a key is hashed: numbers (every key of the program's lists) in numbers_,
    // anything else as its text in texts_.
    int &slotOf(const QVariant &key);
    int rowOf(const QVariant &key) const;

    const Dataset *list_ = nullptr;
    QString keyField_;
    QString textField_;
    int rows_ = -1;
    QHash<qlonglong, int> numberKeys_;  // first row of each key
    QHash<QString, int> textKeys_;
    mutable std::vector<std::pair<QString, int>> texts_;  // (folded text, row), sorted
    mutable bool textsSorted_ = false;

    const std::vector<std::pair<QString, int>> &texts() const;
};
