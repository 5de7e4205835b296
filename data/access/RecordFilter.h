#pragma once

#include <QString>

#include <vector>

class Dataset;

// The client-side filter of a dataset: a condition Column='value' (apostrophes doubled
// inside), compared as text without regard to case, keeps the snapshot's rows that meet
// it. A dataset's rows are then the kept ones, in snapshot order; storeRow gives the
// snapshot row behind each.
class RecordFilter
{
public:
    // Keeps the rows of dataSet's snapshot that meet condition. Throws SqlError, and keeps
    // nothing, when the condition is not of that form or names no column of the dataset.
    void apply(const QString &condition, const Dataset &dataSet);
    void clear();
    bool isActive() const { return active_; }

    int rowCount() const { return int(rows_.size()); }
    int storeRow(int row) const { return rows_[size_t(row)]; }
    // The row that shows a snapshot row, or -1 when the filter hides it.
    int rowOf(int storeRow) const;

    // A row added to the snapshot is shown, at the end, until the next filtering.
    void appended(int storeRow);
    // The shown row was taken out of the snapshot; later snapshot rows move up by one.
    void removed(int row);

private:
    bool active_ = false;
    std::vector<int> rows_;
};
