/*
 * Edits a number that may be empty; its text in the line edit is the value, and a data link ties
 * it to a field. showField puts the field's number into the edit, typing and stepping mark the
 * link modified, and updateRecord writes the parsed text back if the link is marked. When the user
 * leaves, the text is rounded, then clamped to the bounds, then committed.
 */
#include "TwwDBSpinEdit.h"

#include "DecimalText.h"
#include "Field.h"
#include "FieldDataLink.h"
#include "FieldType.h"
#include "SlotGuard.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QLocale>

#include <cmath>

TwwDBSpinEdit::TwwDBSpinEdit(QWidget *parent) : QAbstractSpinBox(parent), link_(new FieldDataLink(this))
{
    setKeyboardTracking(true);
    connect(link_, &FieldDataLink::dataChanged, this, &TwwDBSpinEdit::showField);
    connect(link_, &FieldDataLink::updateRecord, this, &TwwDBSpinEdit::updateRecord);
    // QLineEdit emits textEdited for the user's typing but not for setText. Showing a field
    // therefore does not mark the link, while stepBy and clampToBounds have to mark it themselves.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { link_->setModified(true); });
    connect(lineEdit(), &QLineEdit::textChanged, this, guarded([this] { emit changed(); }));
}

void TwwDBSpinEdit::updateRecord()
{
    if (!link_->isModified())
        return;
    roundTypedDecimals();
    link_->write(value());
}

// Rounded once, on the typed digits: the edit then shows what the record gets.
void TwwDBSpinEdit::roundTypedDecimals()
{
    const QString typed = lineEdit()->text();
    if (!DecimalText::isNumber(typed))
        return;
    // Rounding works on digits because a double may lie off the typed number: 1.005 is stored
    // slightly below itself and would round to 1.00 instead of 1.01.
    const QVariant number = parse(DecimalText::rounded(typed, decimals_));
    const QString shown = number.isNull() ? QString() : textOf(number.toDouble());
    if (shown != typed)
        lineEdit()->setText(shown);
}

QVariant TwwDBSpinEdit::value() const
{
    return parse(lineEdit()->text());
}

void TwwDBSpinEdit::setValue(const QVariant &value)
{
    const QVariant number = parse(value.toString());
    // Anything that does not parse empties the edit. The link is not marked, so this text alone
    // does not make updateRecord write.
    lineEdit()->setText(number.isNull() ? QString() : textOf(number.toDouble()));
}

void TwwDBSpinEdit::setDecimals(int decimals)
{
    decimals_ = qMax(0, decimals);
    decimalsSet_ = true;
}

void TwwDBSpinEdit::setBounds(double minValue, double maxValue)
{
    min_ = minValue;
    max_ = maxValue;
}

void TwwDBSpinEdit::stepBy(int steps)
{
    // An empty edit steps from 0, and the bounds apply afterwards: with bounds 5 to 10 and
    // increment 1, the first step up gives 1 and then 5.
    const QVariant current = value();
    double next = (current.isNull() ? 0.0 : current.toDouble()) + steps * increment_;
    if (isBounded())
        next = qBound(min_, next, max_);
    lineEdit()->setText(textOf(next));
    link_->setModified(true);
    lineEdit()->selectAll();
}

// A sign, digits and one decimal separator (comma or dot, shown as the locale's); more
// decimals than the edit keeps are rounded when the user leaves it.
QValidator::State TwwDBSpinEdit::validate(QString &input, int &) const
{
    const QChar separator = QLocale().decimalPoint().at(0);
    int separators = 0;
    for (int i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        // A minus is accepted in first place only, and not at all when the bounds exclude negative
        // numbers.
        if (c == QLatin1Char('-') && i == 0 && (!isBounded() || min_ < 0))
            continue;
        if ((c == QLatin1Char(',') || c == QLatin1Char('.')) && decimals_ > 0) {
            input[i] = separator;
            if (++separators > 1)
                return QValidator::Invalid;
            continue;
        }
        if (!c.isDigit())
            return QValidator::Invalid;
    }
    if (input == QLatin1String("-"))
        return QValidator::Intermediate;
    // Empty text and numbers beyond the bounds pass too, since clamping waits until the user
    // leaves the control.
    return QValidator::Acceptable;
}

void TwwDBSpinEdit::fixup(QString &) const {}

QAbstractSpinBox::StepEnabled TwwDBSpinEdit::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    if (!isBounded())
        return StepUpEnabled | StepDownEnabled;
    const QVariant current = value();
    // Empty counts as 0 here as in stepBy, so the arrows offered match the step that would follow.
    const double number = current.isNull() ? 0.0 : current.toDouble();
    StepEnabled enabled = StepNone;
    if (number < max_)
        enabled |= StepUpEnabled;
    if (number > min_)
        enabled |= StepDownEnabled;
    return enabled;
}

void TwwDBSpinEdit::focusOutEvent(QFocusEvent *event)
{
    QAbstractSpinBox::focusOutEvent(event);
    if (!leavesControl(event))
        return;
    // Rounding goes first so that the clamp judges the rounded number: without decimals and with
    // bounds 1 to 10, a typed 0.4 becomes 0 and then 1. On the way to a cancel the text stays as
    // typed.
    if (leavingFor() != Leaving::ToCancel) {
        roundTypedDecimals();
        clampToBounds();
    }
    commitOnLeave(this);
}

void TwwDBSpinEdit::clampToBounds()
{
    const QVariant current = value();
    // An empty edit stays empty; it is not raised to the lower bound.
    if (!isBounded() || current.isNull())
        return;
    const double number = current.toDouble();
    const double clamped = qBound(min_, number, max_);
    if (clamped != number) {
        lineEdit()->setText(textOf(clamped));
        link_->setModified(true);
    }
}

void TwwDBSpinEdit::showField()
{
    // Without a bound field the edit keeps whatever setValue or the user put there.
    if (!link_->isBound())
        return;
    const Field *shown = link_->field();
    // Chosen before textOf runs, which formats by decimals_: 12.5 from a non-integer field shows
    // with two decimals, as 12.50.
    if (shown && !decimalsSet_)
        decimals_ = FieldTypes::isInteger(shown->dataType()) ? 0 : 2;
    if (!shown || shown->isNull())
        lineEdit()->setText(QString());
    else
        lineEdit()->setText(textOf(shown->asFloat()));
}

QString TwwDBSpinEdit::textOf(double number) const
{
    QLocale locale;
    // parse turns a comma into a dot, so a grouped 1,234 would be read back as 1.234.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(number, 'f', decimals_);
}

QVariant TwwDBSpinEdit::parse(const QString &text)
{
    QString normal = text.trimmed();
    normal.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double number = normal.toDouble(&ok);
    if (!ok)
        return QVariant();
    // A whole number is returned as an integer, so 12.00 gives 12. The limit keeps the cast within
    // the range of qlonglong and lets larger numbers stay doubles.
    if (number == std::floor(number) && std::fabs(number) < 1e15)
        return QVariant(qlonglong(number));
    return number;
}
