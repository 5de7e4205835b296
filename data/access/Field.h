#pragma once

#include "FieldType.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class Dataset;

// One column of a dataset as the program sees it: a data field bound to a column of the
// query, or a lookup field whose value is found in another dataset by a key. Values are
// read from the current record (or any record, for grids) and written to the record being
// edited; the asX accessors convert as the user expects (an empty number reads as 0).
class Field : public QObject
{
    Q_OBJECT

public:
    enum class Kind { Data, Lookup };

    QString fieldName() const { return fieldName_; }
    FieldType dataType() const { return dataType_; }
    Kind kind() const { return kind_; }
    Dataset *dataSet() const;

    // The label of grid titles and messages; "~" breaks a title into two lines.
    QString displayLabel() const { return displayLabel_.isEmpty() ? fieldName_ : displayLabel_; }
    void setDisplayLabel(const QString &label) { displayLabel_ = label; }
    // Width in characters.
    int displayWidth() const { return displayWidth_; }
    void setDisplayWidth(int width) { displayWidth_ = width; }
    bool isVisible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }
    // Text size; a lookup result is cut to it.
    int size() const { return size_; }
    void setSize(int size) { size_ = size; }

    // Lookup definition: keyFields of this dataset matched to lookupKeyFields of
    // lookupDataSet, giving lookupResultField.
    QString keyFields() const { return keyFields_; }
    Dataset *lookupDataSet() const;
    QString lookupKeyFields() const { return lookupKeyFields_; }
    QString lookupResultField() const { return lookupResultField_; }

    // The current record (the edit buffer while editing or inserting).
    QVariant value() const;
    bool isNull() const;
    QString asString() const;
    int asInteger() const;
    qint64 asLargeInt() const;
    double asFloat() const;
    QDate asDate() const;
    QDateTime asDateTime() const;
    bool asBoolean() const;
    // Text for display (money with the rouble sign) and for editing (money as a number).
    QString displayText() const;
    QString editText() const;

    // Writing needs the dataset in edit or insert state; throws SqlError otherwise, for a
    // lookup field, or when the value does not convert to the field's type.
    void setValue(const QVariant &value);
    void setAsString(const QString &text) { setValue(text); }
    void setAsInteger(qint64 number) { setValue(qlonglong(number)); }
    void setAsFloat(double number) { setValue(number); }
    void setAsDate(const QDate &date) { setValue(date); }
    void setAsDateTime(const QDateTime &dateTime) { setValue(dateTime); }
    void setAsBoolean(bool flag) { setValue(flag); }
    void clear() { setValue(QVariant()); }

    // Any record of the dataset by its row, without moving the current record.
    QVariant valueAt(int row) const;

    // The largest amount of money kept, in roubles.
    static constexpr double maxMoney = 999999999.99;
    QString displayTextAt(int row) const;

    // The store column behind a data field; -1 for a lookup field or while closed.
    int columnIndex() const { return column_; }

    // Conversions between the storage classes and the field's type, shared with
    // parameters and locate.
    static QVariant toStorage(FieldType type, const QVariant &value);
    static QVariant fromStorage(FieldType type, const QVariant &stored);
    static QString textOf(FieldType type, const QVariant &stored);

private:
    static void refuseOutOfRange(FieldType type, const QVariant &stored);
    friend class Dataset;
    Field(Dataset *dataSet, const QString &fieldName, FieldType dataType, Kind kind);

    QVariant stored() const;
    QString displayTextOf(const QVariant &stored) const;

    QString fieldName_;
    FieldType dataType_;
    Kind kind_;
    QString displayLabel_;
    int displayWidth_ = 10;
    bool visible_ = true;
    int size_ = 0;
    QString keyFields_;
    QPointer<Dataset> lookupDataSet_;
    QString lookupKeyFields_;
    QString lookupResultField_;
    int column_ = -1;
};
