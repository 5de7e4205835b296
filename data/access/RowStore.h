#pragma once

#include "StorageClass.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The rows of one opened dataset, kept column by column in typed arrays: whole numbers
// and reals as 8-byte values, text as UTF-8 in one buffer per column. A column takes the
// storage class of its first non-null value and falls back to QVariant cells only when
// a later value has another class. Every row carries a serial number that never changes
// while the store lives, so bookmarks survive appends and deletes of other rows.
class RowStore
{
public:
    enum class Kind : quint8 { Empty, Integer, Real, Text, Variant };

    void reset(int columnCount);
    void clear();

    int rowCount() const { return int(serials_.size()); }
    int columnCount() const { return int(columns_.size()); }
    Kind kind(int column) const { return columns_[size_t(column)].kind; }

    // The hot path of opening: copies the current row of a stepping statement, read
    // through Row (storageClass, integer, real, text as UTF-8, variant of a column),
    // which each engine's statement gives with its own calls inlined.
    template <class Row>
    void appendRow(const Row &row);
    // Releases the slack the arrays grew while loading.
    void finishLoading();

    // Values in storage classes: null, qlonglong, double, QString or QByteArray.
    int appendRow(const std::vector<QVariant> &values);
    void setValue(int row, int column, const QVariant &value);
    QVariant value(int row, int column) const;
    bool isNull(int row, int column) const;
    void removeRow(int row);

    // Fast reads for scans; valid only for the column's kind and a non-null cell.
    qint64 integerAt(int row, int column) const { return columns_[size_t(column)].integers[size_t(row)]; }
    double realAt(int row, int column) const { return columns_[size_t(column)].reals[size_t(row)]; }
    QString textAt(int row, int column) const;

    quint32 serial(int row) const { return serials_[size_t(row)]; }
    // The row of a serial number, or -1 when that row was removed.
    int rowOfSerial(quint32 serial) const;

    // Heap bytes the store holds (capacity, not only size).
    size_t bytesUsed() const;

private:
    struct TextRef
    {
        quint32 offset;
        quint32 length; // nullLength for a null cell
    };
    static constexpr quint32 nullLength = 0xffffffffu;

    struct Column
    {
        Kind kind = Kind::Empty;
        std::vector<qint64> integers;
        std::vector<double> reals;
        std::vector<bool> nulls; // for Integer and Real
        std::vector<TextRef> texts;
        std::string textData;
        std::vector<QVariant> variants;
    };

    static Kind kindOf(const QVariant &value);
    void adopt(Column &column, Kind kind, size_t rows);
    void fitColumn(Column &column, Kind kind, size_t rows);
    void toVariant(Column &column, size_t rows);
    void appendNull(Column &column);
    void appendValue(Column &column, const QVariant &value, size_t row);
    QVariant cellValue(const Column &column, size_t row) const;
    static TextRef storeText(Column &column, const char *text, size_t length);

    std::vector<Column> columns_;
    std::vector<quint32> serials_;
    quint32 nextSerial_ = 0;
};

// Inline: the engines' statements copy every text cell of a snapshot through it.
inline RowStore::TextRef RowStore::storeText(Column &column, const char *text, size_t length)
{
    const auto offset = quint32(column.textData.size());
    column.textData.append(text, length);
    return TextRef{offset, quint32(length)};
}

template <class Row>
void RowStore::appendRow(const Row &row)
{
    const size_t rowIndex = serials_.size();
    for (size_t c = 0; c < columns_.size(); ++c) {
        Column &column = columns_[c];
        const StorageClass type = row.storageClass(int(c));
        if (type == StorageClass::Null) {
            appendNull(column);
            continue;
        }
        const Kind kind = type == StorageClass::Integer ? Kind::Integer
                        : type == StorageClass::Real    ? Kind::Real
                        : type == StorageClass::Text    ? Kind::Text
                                                        : Kind::Variant;
        if (column.kind != kind)
            fitColumn(column, kind, rowIndex);

        switch (column.kind) {
        case Kind::Integer:
            column.integers.push_back(row.integer(int(c)));
            column.nulls.push_back(false);
            break;
        case Kind::Real:
            column.reals.push_back(row.real(int(c)));
            column.nulls.push_back(false);
            break;
        case Kind::Text: {
            const std::string_view text = row.text(int(c));
            column.texts.push_back(storeText(column, text.data(), text.size()));
            break;
        }
        default:
            column.variants.push_back(row.variant(int(c)));
        }
    }
    serials_.push_back(nextSerial_++);
}
