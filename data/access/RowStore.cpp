/*
 * Keeps a table in memory by column, with the cells of a column in one typed array where their
 * kinds allow it. A column without values has no array; its first value decides the kind, and a
 * later value that does not fit converts the column before it is stored. Nulls are marked by a
 * flag for numbers and by a special length for texts. Row numbers shift when a row is removed,
 * while the serial given at append stays with its row. Loading goes through reset, the appends and
 * then finishLoading.
 */
#include "RowStore.h"

#include <algorithm>

// Serials start again from 0, so one taken before a reset must not be used to find a row after it.
void RowStore::reset(int columnCount)
{
    columns_.clear();
    columns_.resize(size_t(columnCount));
    serials_.clear();
    nextSerial_ = 0;
}

void RowStore::clear()
{
    // Swapping with an empty vector gives the memory back, which vector::clear would not do.
    std::vector<Column>().swap(columns_);
    std::vector<quint32>().swap(serials_);
    nextSerial_ = 0;
}

// Booleans count as whole numbers, so true stored in an integer column reads back as 1.
RowStore::Kind RowStore::kindOf(const QVariant &value)
{
    if (value.isNull())
        return Kind::Empty;
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool:
        return Kind::Integer;
    case QMetaType::Double:
        return Kind::Real;
    case QMetaType::QString:
        return Kind::Text;
    default:
        return Kind::Variant;
    }
}

// A column that held only nulls takes the kind of its first value.
void RowStore::adopt(Column &column, Kind kind, size_t rows)
{
    // An empty column has kept no cells for its nulls, so they are filled in now. If a 7 arrives
    // after three nulls, the arrays first get three null entries, and the caller then adds the 7
    // as the fourth.
    column.kind = kind;
    switch (kind) {
    case Kind::Integer:
        column.integers.assign(rows, 0);
        column.nulls.assign(rows, true);
        break;
    case Kind::Real:
        column.reals.assign(rows, 0.0);
        column.nulls.assign(rows, true);
        break;
    case Kind::Text:
        column.texts.assign(rows, TextRef{0, nullLength});
        break;
    case Kind::Variant:
        column.variants.assign(rows, QVariant());
        break;
    case Kind::Empty:
        break;
    }
}

// A value of another class than the column's: the column keeps its cells as QVariant.
void RowStore::toVariant(Column &column, size_t rows)
{
    std::vector<QVariant> cells;
    cells.reserve(rows);
    // The cells are read out while the column still has its old kind and text buffer; the
    // assignment below discards both.
    for (size_t row = 0; row < rows; ++row)
        cells.push_back(cellValue(column, row));
    column = Column();
    column.kind = Kind::Variant;
    column.variants = std::move(cells);
}

// Makes a column able to take a value of another kind: a column of nulls adopts it,
// whole numbers and reals share a real column, anything else falls back to QVariant.
void RowStore::fitColumn(Column &column, Kind kind, size_t rows)
{
    if (column.kind == Kind::Empty)
        return adopt(column, kind, rows);
    if (column.kind == Kind::Variant || (column.kind == Kind::Real && kind == Kind::Integer))
        return;
    if (column.kind == Kind::Integer && kind == Kind::Real) {
        // The null flags stay as they are, since both number kinds use them in the same way. A 3
        // already stored reads back as the real 3.0 from now on.
        column.reals.assign(column.integers.begin(), column.integers.end());
        std::vector<qint64>().swap(column.integers);
        column.kind = Kind::Real;
        return;
    }
    toVariant(column, rows);
}

// The 0 stored for a null number is only a placeholder: it keeps the numbers and their flags
// equally long, so one row index serves both. An empty column stores nothing here.
void RowStore::appendNull(Column &column)
{
    switch (column.kind) {
    case Kind::Empty:
        break;
    case Kind::Integer:
        column.integers.push_back(0);
        column.nulls.push_back(true);
        break;
    case Kind::Real:
        column.reals.push_back(0.0);
        column.nulls.push_back(true);
        break;
    case Kind::Text:
        column.texts.push_back(TextRef{0, nullLength});
        break;
    case Kind::Variant:
        column.variants.emplace_back();
        break;
    }
}

// Gives back the spare room the arrays gained while growing. Appending afterwards still works, but
// may make them grow again.
void RowStore::finishLoading()
{
    for (Column &column : columns_) {
        column.integers.shrink_to_fit();
        column.reals.shrink_to_fit();
        column.nulls.shrink_to_fit();
        column.texts.shrink_to_fit();
        column.textData.shrink_to_fit();
        column.variants.shrink_to_fit();
    }
    serials_.shrink_to_fit();
}

// row is the number of rows stored before this one, which is how many cells a conversion has to
// fill or carry over.
void RowStore::appendValue(Column &column, const QVariant &value, size_t row)
{
    const Kind kind = kindOf(value);
    if (kind == Kind::Empty)
        return appendNull(column);
    if (column.kind != kind)
        fitColumn(column, kind, row);

    // The switch goes by the column's kind, not the value's: a whole number may have to be stored
    // in a real or a QVariant column.
    switch (column.kind) {
    case Kind::Integer:
        column.integers.push_back(value.toLongLong());
        column.nulls.push_back(false);
        break;
    case Kind::Real:
        column.reals.push_back(value.toDouble());
        column.nulls.push_back(false);
        break;
    case Kind::Text: {
        const QByteArray utf8 = value.toString().toUtf8();
        column.texts.push_back(storeText(column, utf8.constData(), size_t(utf8.size())));
        break;
    }
    default:
        column.variants.push_back(value);
    }
}

// Missing values at the end are stored as null, and values beyond the last column are ignored. The
// serial is added last, because until then the size of serials_ is the new row's index.
int RowStore::appendRow(const std::vector<QVariant> &values)
{
    const size_t row = serials_.size();
    for (size_t c = 0; c < columns_.size(); ++c)
        appendValue(columns_[c], c < values.size() ? values[c] : QVariant(), row);
    serials_.push_back(nextSerial_++);
    return int(row);
}

void RowStore::setValue(int row, int column, const QVariant &value)
{
    Column &target = columns_[size_t(column)];
    const size_t rows = serials_.size();
    const Kind kind = kindOf(value);
    // Setting null does not change a column's kind. Setting a text in row 2 of an empty column
    // with four rows makes four null texts first and then replaces the third.
    if (kind != Kind::Empty && target.kind != kind)
        fitColumn(target, kind, rows);
    const auto r = size_t(row);
    switch (target.kind) {
    case Kind::Empty:
        break;
    case Kind::Integer:
        target.integers[r] = value.toLongLong();
        target.nulls[r] = kind == Kind::Empty;
        break;
    case Kind::Real:
        target.reals[r] = value.toDouble();
        target.nulls[r] = kind == Kind::Empty;
        break;
    case Kind::Text:
        if (kind == Kind::Empty) {
            target.texts[r] = TextRef{0, nullLength};
        } else {
            // The old text stays in the buffer unused until the store is reloaded.
            const QByteArray utf8 = value.toString().toUtf8();
            target.texts[r] = storeText(target, utf8.constData(), size_t(utf8.size()));
        }
        break;
    case Kind::Variant:
        target.variants[r] = value;
        break;
    }
}

QVariant RowStore::cellValue(const Column &column, size_t row) const
{
    switch (column.kind) {
    case Kind::Empty:
        return QVariant();
    case Kind::Integer:
        return column.nulls[row] ? QVariant() : QVariant(qlonglong(column.integers[row]));
    case Kind::Real:
        return column.nulls[row] ? QVariant() : QVariant(column.reals[row]);
    case Kind::Text: {
        const TextRef ref = column.texts[row];
        // The special length keeps null apart from an empty text, whose length is 0.
        if (ref.length == nullLength)
            return QVariant();
        return QVariant(QString::fromUtf8(column.textData.data() + ref.offset, qsizetype(ref.length)));
    }
    case Kind::Variant:
        return column.variants[row];
    }
    return QVariant();
}

QVariant RowStore::value(int row, int column) const
{
    return cellValue(columns_[size_t(column)], size_t(row));
}

bool RowStore::isNull(int row, int column) const
{
    const Column &cell = columns_[size_t(column)];
    const auto r = size_t(row);
    switch (cell.kind) {
    case Kind::Empty:
        return true;
    case Kind::Integer:
    case Kind::Real:
        return cell.nulls[r];
    case Kind::Text:
        return cell.texts[r].length == nullLength;
    case Kind::Variant:
        return cell.variants[r].isNull();
    }
    return true;
}

// The column must be of kind Text, as texts has no entries for other kinds; RecordLocator checks
// the kind before calling. A null cell gives a null QString.
QString RowStore::textAt(int row, int column) const
{
    const Column &cell = columns_[size_t(column)];
    const TextRef ref = cell.texts[size_t(row)];
    if (ref.length == nullLength)
        return QString();
    return QString::fromUtf8(cell.textData.data() + ref.offset, qsizetype(ref.length));
}

// Later rows move up by one in every array, so row numbers held elsewhere have to be adjusted, as
// RecordFilter::removed does. The bytes of a removed text stay in textData, which keeps the
// offsets of the other texts valid.
void RowStore::removeRow(int row)
{
    const auto r = ptrdiff_t(row);
    for (Column &column : columns_) {
        switch (column.kind) {
        case Kind::Empty:
            break;
        case Kind::Integer:
            column.integers.erase(column.integers.begin() + r);
            column.nulls.erase(column.nulls.begin() + r);
            break;
        case Kind::Real:
            column.reals.erase(column.reals.begin() + r);
            column.nulls.erase(column.nulls.begin() + r);
            break;
        case Kind::Text:
            column.texts.erase(column.texts.begin() + r);
            break;
        case Kind::Variant:
            column.variants.erase(column.variants.begin() + r);
            break;
        }
    }
    serials_.erase(serials_.begin() + r);
}

int RowStore::rowOfSerial(quint32 serial) const
{
    // Serials grow along the rows: appends take new, larger ones and removals keep order.
    const auto it = std::lower_bound(serials_.begin(), serials_.end(), serial);
    // After row 2 of serials 0, 1, 2, 3 is removed, serial 3 is found at row 2, and serial 2 gives
    // -1.
    return it != serials_.end() && *it == serial ? int(it - serials_.begin()) : -1;
}

size_t RowStore::bytesUsed() const
{
    // Capacities are counted rather than sizes, so spare room is included. Null flags take one bit
    // each, hence the division by 8; memory that a QVariant holds outside itself is not counted.
    size_t bytes = serials_.capacity() * sizeof(quint32) + columns_.capacity() * sizeof(Column);
    for (const Column &column : columns_) {
        bytes += column.integers.capacity() * sizeof(qint64) + column.reals.capacity() * sizeof(double)
               + column.nulls.capacity() / 8 + column.texts.capacity() * sizeof(TextRef)
               + column.textData.capacity() + column.variants.capacity() * sizeof(QVariant);
    }
    return bytes;
}
