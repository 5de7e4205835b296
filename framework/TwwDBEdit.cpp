/*
 * Shows a field in two forms, editable text while focused and display text otherwise, and writes
 * typed text back through a data link. The modified flag decides the direction: while it is set
 * the text belongs to the user and focus changes do not reload it.
 */
#include "TwwDBEdit.h"

#include "DecimalText.h"
#include "Field.h"
#include "FieldDataLink.h"
#include "FieldType.h"
#include "SlotGuard.h"
#include "TextPictureValidator.h"

#include <QFocusEvent>

TwwDBEdit::TwwDBEdit(QWidget *parent)
    : QLineEdit(parent), link_(new FieldDataLink(this)), validator_(new TextPictureValidator(this))
{
    setValidator(validator_);
    connect(link_, &FieldDataLink::dataChanged, this, &TwwDBEdit::showField);
    connect(link_, &FieldDataLink::updateRecord, this, &TwwDBEdit::updateRecord);
    connect(this, &QLineEdit::textEdited, this, [this] { link_->setModified(true); });
    connect(this, &QLineEdit::textChanged, this, guarded([this] { emit changed(); }));
}

void TwwDBEdit::updateRecord()
{
    if (link_->isModified())
        link_->write(textForField());
}

QString TwwDBEdit::textForField() const
{
    const Field *target = link_->field();
    // Only Currency text is rounded; other types, and an edit without a field, hand the text over
    // as typed.
    if (target && target->dataType() == FieldType::Currency)
        return DecimalText::rounded(text(), 2);
    return text();
}

bool TwwDBEdit::upperCase() const
{
    return validator_->upperCase();
}

void TwwDBEdit::setUpperCase(bool upperCase)
{
    validator_->setUpperCase(upperCase);
}

QString TwwDBEdit::picture() const
{
    return validator_->picture();
}

void TwwDBEdit::setPicture(const QString &picture)
{
    validator_->setPicture(picture);
}

// The edit text goes in before the line edit selects it all on a Tab.
void TwwDBEdit::focusInEvent(QFocusEvent *event)
{
    if (!link_->isModified())
        showField();
    QLineEdit::focusInEvent(event);
}

void TwwDBEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (!leavesControl(event))
        return;
    commitOnLeave(this);
    // hasFocus() is already false here, so showField() picks the display text. Text still marked
    // as modified was not taken by the field and stays for correction.
    if (!link_->isModified())
        showField();
}

void TwwDBEdit::showField()
{
    // An unbound edit keeps its text, while a bound one whose field is missing is emptied.
    if (!link_->isBound())
        return;
    const Field *shown = link_->field();
    if (!shown)
        setText(QString());
    else
        setText(hasFocus() ? shown->editText() : shown->displayText());
    if (!hasFocus())
        setCursorPosition(0); // a long text shows its beginning
}
