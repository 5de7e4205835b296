/*
 * Ties a line edit and a drop-down calendar to a dataset field through a data link. Typing or
 * choosing a date only marks the link as modified; the text is parsed and written when the focus
 * leaves or the link asks for the value. In the other direction, dataChanged puts the field's date
 * back into the text.
 */
#include "TwwDBDateTimePicker.h"

#include "CalendarPopup.h"
#include "DateText.h"
#include "Field.h"
#include "FieldDataLink.h"
#include "SlotGuard.h"
#include "SqlError.h"

#include <QFocusEvent>
#include <QRegularExpressionValidator>

TwwDBDateTimePicker::TwwDBDateTimePicker(QWidget *parent) : DropDownLineEdit(parent), link_(new FieldDataLink(this))
{
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9./, -]{0,10}")), this));
    connect(link_, &FieldDataLink::dataChanged, this, &TwwDBDateTimePicker::showField);
    connect(link_, &FieldDataLink::updateRecord, this, &TwwDBDateTimePicker::updateRecord);
    // textEdited comes from the user's typing only, so text set by showDate() does not count as a
    // change.
    connect(this, &QLineEdit::textEdited, this, [this] { link_->setModified(true); });
    connect(this, &QLineEdit::textChanged, this, guarded([this] { emit changed(); }));
}

void TwwDBDateTimePicker::updateRecord()
{
    if (!link_->isModified())
        return;
    const QDate typed = typedDate();
    link_->write(typed.isValid() ? QVariant(typed) : QVariant());
}

void TwwDBDateTimePicker::setDisplayFormat(const QString &format)
{
    // The shown date is read while the old format still applies; the new one might misread the
    // same text.
    const QDate shown = date();
    displayFormat_ = format;
    if (shown.isValid())
        showDate(shown);
}

QDate TwwDBDateTimePicker::date() const
{
    return DateText::parse(text(), displayFormat_);
}

void TwwDBDateTimePicker::setDate(const QDate &date)
{
    showDate(date);
}

void TwwDBDateTimePicker::dropDown()
{
    if (!popup_) {
        popup_ = new CalendarPopup(this);
        connect(popup_, &CalendarPopup::chosen, this, &TwwDBDateTimePicker::choose);
    }
    popup_->showUnder(this, date());
}

void TwwDBDateTimePicker::closeUp()
{
    if (popup_)
        popup_->hide();
}

bool TwwDBDateTimePicker::isDroppedDown() const
{
    return popup_ && popup_->isVisible();
}

void TwwDBDateTimePicker::focusOutEvent(QFocusEvent *event)
{
    DropDownLineEdit::focusOutEvent(event);
    if (!leavesControl(event))
        return;
    if (!commitOnLeave(this, [this] { commitText(); }) && hasFocus())
        selectAll();
}

// Leaving shows a typed date in the display format and hands it to the field.
void TwwDBDateTimePicker::commitText()
{
    const QDate typed = typedDate();
    if (typed.isValid() && text() != DateText::format(typed, displayFormat_)) {
        // Rewriting "5.3.2024" as "05.03.2024" is not an edit, so the flag is put back and
        // updateRecord() still writes only what the user changed.
        const bool modified = link_->isModified();
        showDate(typed);
        link_->setModified(modified);
    }
    updateRecord();
}

void TwwDBDateTimePicker::showField()
{
    if (!link_->isBound())
        return;
    const Field *shown = link_->field();
    showDate(shown && !shown->isNull() ? shown->asDate() : QDate());
}

void TwwDBDateTimePicker::showDate(const QDate &date)
{
    setText(DateText::format(date, displayFormat_));
}

void TwwDBDateTimePicker::choose(const QDate &date)
{
    showDate(date);
    // setText() does not emit textEdited, so a chosen date has to be marked by hand.
    link_->setModified(true);
    setFocus(Qt::PopupFocusReason);
    selectAll();
}

QDate TwwDBDateTimePicker::typedDate() const
{
    // Blank text means no date and is written as null; other text that cannot be parsed throws
    // before anything reaches the field.
    if (text().trimmed().isEmpty())
        return QDate();
    const QDate typed = date();
    if (!typed.isValid())
        throw SqlError(QStringLiteral("'%1' не является датой").arg(text()));
    return typed;
}
