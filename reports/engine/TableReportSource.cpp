/*
 * Gives the value of a named field in the current row, matching column names without regard to
 * case.
 */
#include "TableReportSource.h"

#include "ReportError.h"

TableReportSource::TableReportSource(const QStringList &columns, std::vector<QVariantList> rows)
    : columns_(columns), rows_(std::move(rows))
{
}

QVariant TableReportSource::value(const QString &field) const
{
    int column = -1;
    // Stops at the first match, so of two equally named columns the left one wins.
    for (int i = 0; i < columns_.size() && column < 0; ++i) {
        if (columns_[i].compare(field, Qt::CaseInsensitive) == 0)
            column = i;
    }
    // Checked before the row, so a wrong name throws even when there are no rows.
    if (column < 0)
        throw ReportError(QStringLiteral("Поле \"%1\" не найдено.").arg(field));
    // A row may be shorter than the column list; its absent cells read as invalid values.
    if (eof() || column >= rows_[size_t(current_)].size())
        return QVariant();
    return rows_[size_t(current_)][column];
}
