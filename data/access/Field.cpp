/*
 * Converts a column's values between the form the dataset keeps and the forms the program reads,
 * shows and types. A Field holds no value itself: reads fetch the stored one from the Dataset and
 * pass it through fromStorage, textOf or an asX accessor, while setValue converts with toStorage,
 * checks the range and hands the result to the Dataset. The xStorage helpers serve both
 * directions, so they accept stored values as well as typed text. Text they cannot convert makes
 * them throw SqlError, on a read as well as on a write.
 */
#include "Field.h"

#include "Dataset.h"
#include "DateSerial.h"
#include "SqlError.h"

#include <QLocale>

#include <cmath>

namespace {

// Bool counts as a whole number here, so true is stored as 1 in an integer field and 1.0 in a real
// one. Types not listed are converted through their text by the helpers below.
bool isWholeNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isRealNumber(const QVariant &value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

// Numbers are typed with either a comma or a dot as the decimal separator.
double parseReal(const QString &text, bool *ok)
{
    QString normal = text.trimmed();
    // Spaces, plain and no-break, may group the thousands: "1 234,50" becomes "1234.50" and reads
    // as 1234.5. A comma cannot group them, since it turns into a dot: "1,234.5" becomes "1.234.5"
    // and fails.
    normal.remove(QChar(0x00a0)).remove(QLatin1Char(' '));
    normal.replace(QLatin1Char(','), QLatin1Char('.'));
    return normal.toDouble(ok);
}

// Tries the date-only formats first, giving midnight, then those with a clock time; the first that
// fits the whole text wins. Returns an invalid QDateTime when none fits, which the caller must
// test.
QDateTime parseDateTime(const QString &text)
{
    const QString trimmed = text.trimmed();
    for (const char *format : {"dd.MM.yyyy", "d.M.yyyy", "dd.MM.yy", "yyyy-MM-dd"}) {
        const QDate date = QDate::fromString(trimmed, QLatin1String(format));
        if (date.isValid())
            return QDateTime(date, QTime(0, 0));
    }
    for (const char *format : {"dd.MM.yyyy hh:mm:ss", "dd.MM.yyyy h:mm:ss", "dd.MM.yyyy hh:mm",
                               "yyyy-MM-ddThh:mm:ss", "yyyy-MM-dd hh:mm:ss"}) {
        const QDateTime moment = QDateTime::fromString(trimmed, QLatin1String(format));
        if (moment.isValid())
            return moment;
    }
    return QDateTime();
}

[[noreturn]] void notConvertible(const QVariant &value, const char *what)
{
    throw SqlError(QStringLiteral("'%1' не является %2").arg(value.toString(), QString::fromUtf8(what)));
}

QVariant integerStorage(const QVariant &value)
{
    if (isWholeNumber(value))
        return qlonglong(value.toLongLong());
    // Rounds to the nearest whole number, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    if (isRealNumber(value))
        return qlonglong(std::llround(value.toDouble()));
    // Drops the clock time by rounding the day number down: 45000.75 gives 45000, where rounding
    // to nearest would give the next day.
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
        return qlonglong(std::floor(DateSerial::fromDateTime(value.toDateTime())));
    // Blank text means null, not 0. Other text must be a whole number as written: "2.5" is
    // refused, although the double 2.5 above is rounded.
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return QVariant();
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok);
    if (!ok)
        notConvertible(value, "целым числом");
    return number;
}

QVariant realStorage(const QVariant &value)
{
    if (isWholeNumber(value) || isRealNumber(value))
        return value.toDouble();
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
        return DateSerial::fromDateTime(value.toDateTime());
    const QString text = value.toString();
    if (text.trimmed().isEmpty())
        return QVariant();
    bool ok = false;
    const double number = parseReal(text, &ok);
    if (!ok)
        notConvertible(value, "числом");
    return number;
}

QVariant dateStorage(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return DateSerial::fromDate(value.toDate());
    if (value.typeId() == QMetaType::QDateTime)
        return DateSerial::fromDateTime(value.toDateTime());
    // A number is taken to be a day number already. This lets fromStorage, textOf and asDateTime
    // pass stored values through here unchanged.
    if (isWholeNumber(value) || isRealNumber(value))
        return value.toDouble();
    const QString text = value.toString();
    if (text.trimmed().isEmpty())
        return QVariant();
    const QDateTime moment = parseDateTime(text);
    if (!moment.isValid())
        notConvertible(value, "датой");
    return DateSerial::fromDateTime(moment);
}

QVariant booleanStorage(const QVariant &value)
{
    // Any number other than zero is true, so 0.5 and -1 both give 1. Text is stricter: "2" is
    // refused below.
    if (isWholeNumber(value) || isRealNumber(value))
        return qlonglong(value.toDouble() != 0);
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return QVariant();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1"))
        return qlonglong(1);
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || text == QLatin1String("0"))
        return qlonglong(0);
    // This never returns, so the function needs no value after it.
    notConvertible(value, "логическим значением");
}

// The user's decimal separator, without thousands groups (text that reads back in).
QLocale plainLocale()
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale;
}

QString realText(double number)
{
    // The shortest form that still reads back as the same double: 0.1 shows one decimal digit, not
    // the long tail of its binary value.
    return plainLocale().toString(number, 'g', QLocale::FloatingPointShortest);
}

QString dateText(double serial)
{
    // Most dates carry no time: they need no clock time, nor the time zone it reads.
    if (serial == std::floor(serial))
        return DateSerial::toDate(serial).toString(QStringLiteral("dd.MM.yyyy"));
    // A serial with a fraction may still come out as midnight once it is a clock time; the time is
    // then left off as well.
    const QDateTime moment = DateSerial::toDateTime(serial);
    if (moment.time() == QTime(0, 0))
        return moment.date().toString(QStringLiteral("dd.MM.yyyy"));
    return moment.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

} // namespace

// The dataset becomes the QObject parent, so it deletes the field along with itself.
Field::Field(Dataset *dataSet, const QString &fieldName, FieldType dataType, Kind kind)
    : QObject(dataSet), fieldName_(fieldName), dataType_(dataType), kind_(kind)
{
    setObjectName(fieldName);
}

Dataset *Field::dataSet() const
{
    // The constructor sets a Dataset as parent, which is what makes this cast valid; a field must
    // not be given another parent.
    return static_cast<Dataset *>(parent());
}

QVariant Field::toStorage(FieldType type, const QVariant &value)
{
    // Null stays null for every type, so clear() works on any field and the helpers need not test
    // for it.
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (type) {
    // The three widths share one form, qlonglong; their limits are checked apart, in
    // refuseOutOfRange.
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
        return integerStorage(value);
    case FieldType::Float:
    case FieldType::Currency:
        return realStorage(value);
    case FieldType::Date:
        return dateStorage(value);
    case FieldType::Boolean:
        return booleanStorage(value);
    case FieldType::String:
        // Reals and dates get the same text that textOf shows, with the user's decimal separator
        // and the dd.MM.yyyy order.
        if (isRealNumber(value))
            return realText(value.toDouble());
        if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
            return dateText(DateSerial::fromDateTime(value.toDateTime()));
        return value.toString();
    case FieldType::Blob:
        return value.toByteArray();
    case FieldType::Unknown:
        break;
    }
    // An Unknown field keeps the value's own kind: 5 stays an integer, 2.5 a double, bytes stay
    // bytes and a date becomes its day number. Anything else is kept as text.
    if (isWholeNumber(value))
        return qlonglong(value.toLongLong());
    if (isRealNumber(value))
        return value.toDouble();
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
        return dateStorage(value);
    if (value.typeId() == QMetaType::QByteArray)
        return value;
    return value.toString();
}

QVariant Field::fromStorage(FieldType type, const QVariant &stored)
{
    if (stored.isNull())
        return QVariant();
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
        // Narrowed to int, so the variant's type tells the caller the field's width; LargeInt
        // keeps its 64 bits.
        return int(integerStorage(stored).toLongLong());
    case FieldType::LargeInt:
        return integerStorage(stored);
    case FieldType::Float:
    case FieldType::Currency:
        return realStorage(stored);
    case FieldType::Boolean:
        return booleanStorage(stored).toLongLong() != 0;
    case FieldType::Date: {
        // A date without a clock time comes back as a QDate and one with a time as a QDateTime, so
        // callers must accept either.
        const double serial = dateStorage(stored).toDouble();
        if (serial == std::floor(serial))
            return DateSerial::toDate(serial);
        const QDateTime moment = DateSerial::toDateTime(serial);
        return moment.time() == QTime(0, 0) ? QVariant(moment.date()) : QVariant(moment);
    }
    case FieldType::String:
        return textOf(type, stored);
    default:
        return stored;
    }
}

QString Field::textOf(FieldType type, const QVariant &stored)
{
    if (stored.isNull())
        return QString();
    switch (type) {
    case FieldType::Date:
        return dateText(dateStorage(stored).toDouble());
    case FieldType::Boolean:
        return booleanStorage(stored).toLongLong() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        break;
    }
    // Reals need the locale's separator and the shortest digits, which QVariant's own conversion
    // does not give; other values can use it.
    if (isRealNumber(stored))
        return realText(stored.toDouble());
    return stored.toString();
}

QVariant Field::stored() const
{
    return dataSet()->storedValue(this);
}

QVariant Field::value() const
{
    return fromStorage(dataType_, stored());
}

bool Field::isNull() const
{
    return stored().isNull();
}

QString Field::asString() const
{
    return textOf(dataType_, stored());
}

int Field::asInteger() const
{
    return int(asLargeInt());
}

qint64 Field::asLargeInt() const
{
    const QVariant number = integerStorage(stored());
    // Null and blank text both read as 0 here; only isNull() tells a null from a stored zero. A
    // stored real is rounded, so 2.5 reads as 3.
    return number.isNull() ? 0 : number.toLongLong();
}

double Field::asFloat() const
{
    const QVariant number = realStorage(stored());
    return number.isNull() ? 0.0 : number.toDouble();
}

QDate Field::asDate() const
{
    return asDateTime().date();
}

QDateTime Field::asDateTime() const
{
    const QVariant serial = dateStorage(stored());
    // Null gives an invalid QDateTime, and through it asDate gives an invalid QDate.
    return serial.isNull() ? QDateTime() : DateSerial::toDateTime(serial.toDouble());
}

bool Field::asBoolean() const
{
    const QVariant flag = booleanStorage(stored());
    return !flag.isNull() && flag.toLongLong() != 0;
}

QString Field::displayTextOf(const QVariant &stored) const
{
    // Money alone differs from textOf: it is formatted as currency by the user's locale. That text
    // is for reading only, since parseReal does not accept a currency sign.
    if (dataType_ == FieldType::Currency && !stored.isNull())
        return QLocale().toCurrencyString(realStorage(stored).toDouble());
    return textOf(dataType_, stored);
}

QString Field::displayText() const
{
    return displayTextOf(stored());
}

QString Field::editText() const
{
    const QVariant value = stored();
    // Two fixed decimals, no currency sign and no thousands groups, so the text can be typed back:
    // 1234.5 is offered as "1234,50" where the comma is the separator.
    if (dataType_ == FieldType::Currency && !value.isNull())
        return plainLocale().toString(realStorage(value).toDouble(), 'f', 2);
    return textOf(dataType_, value);
}

void Field::setValue(const QVariant &value)
{
    // Conversion and the range check come before the write, and either may throw, so a refused
    // value never reaches the dataset.
    const QVariant stored = toStorage(dataType_, value);
    refuseOutOfRange(dataType_, stored);
    dataSet()->setStoredValue(this, stored);
}

// The ranges the database keeps: 16- and 32-bit whole numbers, and money that can be
// rounded to the kopeck and written in words. A value beyond them is refused as it is
// entered, before a dialog asks anything about it (a quantity cut to 32 bits would
// compare as some other number).
void Field::refuseOutOfRange(FieldType type, const QVariant &stored)
{
    if (stored.isNull())
        return;
    // Always throws, so the break after each call is reached only by a value within the limits.
    const auto refuse = [](const QString &low, const QString &high) {
        throw SqlError(QStringLiteral("Значение вне допустимых пределов (от %1 до %2)").arg(low, high));
    };
    switch (type) {
    case FieldType::SmallInt:
        // Compared as 64-bit numbers, before any narrowing: 32767 passes and 32768 is refused.
        if (const qlonglong n = stored.toLongLong(); n < -32768 || n > 32767)
            refuse(QStringLiteral("-32768"), QStringLiteral("32767"));
        break;
    case FieldType::Integer:
        if (const qlonglong n = stored.toLongLong(); n < -2147483648LL || n > 2147483647LL)
            refuse(QStringLiteral("-2147483648"), QStringLiteral("2147483647"));
        break;
    case FieldType::Currency:
        // NaN needs the isfinite test, because every comparison with it is false and the limit
        // alone would let it through.
        if (const double x = stored.toDouble(); !std::isfinite(x) || std::abs(x) > maxMoney)
            refuse(QStringLiteral("-999999999,99"), QStringLiteral("999999999,99"));
        break;
    default:
        break;
    }
}

QVariant Field::valueAt(int row) const
{
    return fromStorage(dataType_, dataSet()->storedValueAt(this, row));
}

QString Field::displayTextAt(int row) const
{
    return displayTextOf(dataSet()->storedValueAt(this, row));
}

// Out of line: QPointer<Dataset> needs the whole class, which Field.h does not include.
Dataset *Field::lookupDataSet() const
{
    // The QPointer turns null when the lookup dataset is destroyed, so callers must be ready for
    // null.
    return lookupDataSet_;
}
