/*
 * Turns a filter condition into an ascending list of snapshot row numbers and keeps it in step
 * with the snapshot. apply builds the list; after that, the owner has to report appended and
 * removed rows, or the numbers go stale. The ascending order is what rowOf's binary search relies
 * on.
 */
#include "RecordFilter.h"

#include "Dataset.h"
#include "Field.h"
#include "RowStore.h"
#include "SqlError.h"

#include <QRegularExpression>

#include <algorithm>

void RecordFilter::apply(const QString &condition, const Dataset &dataSet)
{
    clear();
    // A doubled apostrophe belongs to the value: [Note]='it''s' seeks it's in Note.
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*\\[?(\\w+)\\]?\\s*=\\s*'((?:[^']|'')*)'\\s*$"),
        QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = pattern.match(condition);
    if (!match.hasMatch())
        throw SqlError(QStringLiteral("%1: неверное условие фильтра: %2").arg(dataSet.objectName(), condition));
    const int column = dataSet.columnIndex(match.captured(1));
    if (column < 0)
        throw SqlError(QStringLiteral("%1: Поле '%2' не найдено").arg(dataSet.objectName(), match.captured(1)));
    const QString value = match.captured(2).replace(QLatin1String("''"), QLatin1String("'"));
    const RowStore &store = dataSet.rows();
    for (int row = 0; row < store.rowCount(); ++row) {
        // A null cell is not kept, even for Column=''.
        const QVariant stored = store.value(row, column);
        if (!stored.isNull()
            && Field::textOf(FieldType::Unknown, stored).compare(value, Qt::CaseInsensitive) == 0)
            rows_.push_back(row);
    }
    active_ = true;
}

void RecordFilter::clear()
{
    active_ = false;
    rows_.clear();
}

int RecordFilter::rowOf(int storeRow) const
{
    const auto it = std::lower_bound(rows_.begin(), rows_.end(), storeRow);
    return it == rows_.end() || *it != storeRow ? -1 : int(it - rows_.begin());
}

void RecordFilter::appended(int storeRow)
{
    rows_.push_back(storeRow);
}

// row counts shown rows: with 2, 5, 9 kept, removed(1) leaves 2, 8.
void RecordFilter::removed(int row)
{
    const int gone = rows_[size_t(row)];
    rows_.erase(rows_.begin() + row);
    for (int &kept : rows_) {
        if (kept > gone)
            --kept;
    }
}
