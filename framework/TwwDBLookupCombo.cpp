/*
 * Turns names into keys of a lookup dataset and back, between a line edit, a drop-down list and a
 * data link. Typing or moving in the list only changes the text and marks the link; leaving the
 * combo resolves the name to a row, moves the lookup dataset there and writes the key. showKey()
 * is the way back and ends each such round by resetting the pick, the typed text and the flag. Row
 * numbers are valid only until the lookup rows change, when the index and the pick are dropped.
 */
#include "TwwDBLookupCombo.h"

#include "Dataset.h"
#include "Field.h"
#include "FieldDataLink.h"
#include "LookupDropDown.h"
#include "LookupIndex.h"
#include "SlotGuard.h"
#include "TApplication.h"
#include "TextPictureValidator.h"

#include <QFocusEvent>
#include <QKeyEvent>

TwwDBLookupCombo::TwwDBLookupCombo(QWidget *parent)
    : DropDownLineEdit(parent),
      link_(new FieldDataLink(this)),
      validator_(new TextPictureValidator(this)),
      model_(new LookupListModel(this))
{
    setValidator(validator_);
    connect(link_, &FieldDataLink::dataChanged, this, &TwwDBLookupCombo::showField);
    connect(link_, &FieldDataLink::updateRecord, this, &TwwDBLookupCombo::updateRecord);
    connect(model_, &LookupListModel::rowsChanged, this, &TwwDBLookupCombo::lookupRowsChanged);
    connect(this, &QLineEdit::textEdited, this, guarded(this, &TwwDBLookupCombo::onTextEdited));
    connect(this, &QLineEdit::textChanged, this, guarded([this] { emit changed(); }));
}

TwwDBLookupCombo::~TwwDBLookupCombo() = default;

void TwwDBLookupCombo::updateRecord()
{
    if (!link_->isModified())
        return;
    if (text().isEmpty()) {
        if (allowClearKey_)
            link_->write(QVariant());
        return;
    }
    // An unlisted name is neither written nor reported here; the flag stays set, so leaving the
    // combo can still raise the not-in-list event.
    const int row = rowOfShownText();
    if (row >= 0)
        link_->write(keyAt(row));
}

Dataset *TwwDBLookupCombo::lookupTable() const
{
    return model_->dataSet();
}

void TwwDBLookupCombo::setLookupTable(Dataset *lookupTable)
{
    model_->setDataSet(lookupTable);
}

void TwwDBLookupCombo::addColumn(const QString &fieldName, int width, const QString &title)
{
    QList<LookupColumn> all = model_->columns();
    all.append({fieldName, width, title});
    model_->setColumns(all);
}

QList<LookupColumn> TwwDBLookupCombo::columns() const
{
    return model_->columns();
}

void TwwDBLookupCombo::setColumns(const QList<LookupColumn> &columns)
{
    model_->setColumns(columns);
}

QString TwwDBLookupCombo::displayField() const
{
    return model_->columns().isEmpty() ? QStringLiteral("Name") : model_->columns().first().fieldName;
}

bool TwwDBLookupCombo::upperCase() const
{
    return validator_->upperCase();
}

void TwwDBLookupCombo::setUpperCase(bool upperCase)
{
    validator_->setUpperCase(upperCase);
}

QVariant TwwDBLookupCombo::keyValue() const
{
    // The text may already show a new choice while the edit is not yet marked: whoever
    // listens to the text change asks before the combo has settled.
    if (!link_->isModified()) {
        const int keyRow = rowOfKey(key_);
        // While the text is still the name of key_, that key is returned directly; a search by
        // name could find another record of the same name.
        if ((keyRow >= 0 ? textAt(keyRow) : QString()) == text())
            return key_;
    }
    const int row = rowOfShownText();
    return row >= 0 ? keyAt(row) : QVariant();
}

void TwwDBLookupCombo::setKeyValue(const QVariant &key)
{
    // A bound combo only passes the key to its field and leaves key_ to showField().
    if (link_->isBound()) {
        link_->write(key);
        return;
    }
    showKey(key);
}

void TwwDBLookupCombo::dropDown()
{
    if (!list_) {
        list_ = new LookupDropDown(model_, this);
        connect(list_, &LookupDropDown::highlighted, this, &TwwDBLookupCombo::highlight);
        connect(list_, &LookupDropDown::chosen, this, &TwwDBLookupCombo::choose);
    }
    if (list_->model()->columnCount() == 0)
        model_->setColumns({{displayField(), 10, QString()}});
    // Changed text is found by name and unchanged text by its key. With no such row, the cursor
    // goes to the first name starting with what was typed.
    const int shown = link_->isModified() ? rowOfShownText() : rowOfKey(key_);
    list_->setCurrentRowIndex(shown >= 0 ? shown : rowStartingWith(typed_));
    list_->showUnder(dropDownCount_, showTitles_, showLines_);
}

void TwwDBLookupCombo::closeUp()
{
    if (list_)
        list_->hide();
}

bool TwwDBLookupCombo::isDroppedDown() const
{
    return list_ && list_->isVisible();
}

void TwwDBLookupCombo::focusOutEvent(QFocusEvent *event)
{
    DropDownLineEdit::focusOutEvent(event);
    if (!leavesControl(event))
        return;
    // The list goes first, because the commit may run a not-in-list handler that opens a dialog.
    closeUp();
    commitOnLeave(this, [this] { commitText(); });
}

void TwwDBLookupCombo::keyPressEvent(QKeyEvent *event)
try {
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier && allowClearKey_) {
        clearKey();
        return;
    }
    DropDownLineEdit::keyPressEvent(event);
} catch (...) {
    // An exception must not escape from a Qt event handler, so a failed write of the cleared key
    // ends here.
    eventFailed(event);
}

void TwwDBLookupCombo::showField()
{
    if (!link_->isBound())
        return;
    const Field *shown = link_->field();
    showKey(shown ? shown->value() : QVariant());
}

void TwwDBLookupCombo::showKey(const QVariant &key)
{
    // The key is kept even when no row has it: the text is then empty, and lookupRowsChanged() can
    // show the name once the rows arrive.
    key_ = key;
    pickedRow_ = -1;
    typed_.clear();
    const int row = rowOfKey(key);
    setText(row >= 0 ? textAt(row) : QString());
    if (!hasFocus())
        setCursorPosition(0); // a long name shows its beginning
    link_->setModified(false);
}

void TwwDBLookupCombo::onTextEdited(const QString &text)
{
    // Growth is measured against what was typed, not against the completed text. With "Iv"
    // completed to "Ivanov", Backspace removes the selected "anov" and leaves "Iv", which is no
    // longer than before, so it is not completed again and the user can go on deleting.
    const bool grew = text.size() > typed_.size();
    typed_ = text;
    pickedRow_ = -1;
    link_->setModified(true);
    if (showMatchText_ && grew && cursorPosition() == text.size())
        completeMatch(text);
    if (autoDropDown_ && !text.isEmpty() && !isDroppedDown())
        dropDown();
    else if (isDroppedDown())
        list_->setCurrentRowIndex(rowStartingWith(text));
}

void TwwDBLookupCombo::completeMatch(const QString &typed)
{
    const int row = rowStartingWith(typed);
    if (row < 0)
        return;
    const QString match = textAt(row);
    setText(match);
    // For "Iv" and "Ivanov" the selection starts at 2 and covers 4 characters, so the next key
    // typed replaces the completed part.
    setSelection(int(typed.size()), int(match.size() - typed.size()));
}

// Moving in the list shows the name under the cursor.
void TwwDBLookupCombo::highlight(int row)
{
    // The row and the flag are set before setText(), which emits changed(): a listener asking
    // keyValue() then gets this row's key, even if an earlier row has the same name.
    pickedRow_ = row;
    link_->setModified(true);
    setText(textAt(row));
    typed_ = text();
    selectAll();
}

void TwwDBLookupCombo::choose(int row)
{
    highlight(row);
    if (!hasFocus())
        setFocus(Qt::PopupFocusReason);
}

void TwwDBLookupCombo::acceptRow(int row)
{
    const QVariant key = keyAt(row);
    // The lookup dataset is moved before the write, so code that reacts to the field's change can
    // already read the chosen record.
    moveLookupTable(row);
    if (link_->isBound() && link_->field())
        link_->write(key);
    showKey(key);
}

void TwwDBLookupCombo::clearKey()
{
    if (link_->isBound() && link_->field())
        link_->write(QVariant());
    showKey(QVariant());
}

// Leaving the combo: a listed name hands its key over, an emptied combo may clear it,
// and an unlisted name raises the not-in-list event.
void TwwDBLookupCombo::commitText()
{
    // A handler that opens a dialog can take the focus away again; the guard keeps that from
    // raising the event a second time for the same text.
    if (inNotInList_ || !link_->isModified())
        return;
    const QString shown = text();
    if (shown.isEmpty()) {
        if (allowClearKey_)
            clearKey();
        return;
    }
    const int row = rowOfShownText();
    if (row >= 0)
        acceptRow(row);
    else
        raiseNotInList(shown);
}

void TwwDBLookupCombo::raiseNotInList(const QString &typed)
{
    // A handler that leaves the flag alone accepts the text.
    bool accept = true;
    inNotInList_ = true;
    try {
        onNotInList_(this, lookupTable(), typed, accept);
    } catch (...) {
        // Left set, the guard would make commitText() ignore every later leaving of the combo.
        inNotInList_ = false;
        throw;
    }
    inNotInList_ = false;
    // A refused name gives way to the field's current value or, for an unbound combo, to the last
    // key shown; both paths also clear the modified flag.
    if (!accept) {
        if (link_->isBound())
            showField();
        else
            showKey(key_);
        return;
    }
    // The handler may have added the name; else the text stays as typed.
    const int row = rowOfText(typed);
    // If the accepted name is still unlisted, nothing is written and keyValue() gives null for it.
    if (row >= 0)
        acceptRow(row);
}

void TwwDBLookupCombo::moveLookupTable(int row)
{
    Dataset *table = lookupTable();
    // A dataset that is inserting or editing is not moved, as that would disturb its pending
    // record.
    if (table && table->state() == Dataset::State::Browse && table->currentRow() != row)
        table->setCurrentRow(row);
}

void TwwDBLookupCombo::lookupRowsChanged()
{
    // Both hold row numbers of the previous rows. Text the user has changed is kept and looked up
    // afresh later; otherwise the name of key_ is shown again, as it may have changed or moved.
    index_.clear();
    pickedRow_ = -1;
    if (!link_->isModified())
        showKey(key_);
}

int TwwDBLookupCombo::rowCount() const
{
    return model_->rowCount();
}

QString TwwDBLookupCombo::textAt(int row) const
{
    const Dataset *table = lookupTable();
    // The range check also takes the -1 of a failed search, which gives empty text.
    if (!table || !table->isActive() || row < 0 || row >= rowCount())
        return QString();
    const Field *field = table->findField(displayField());
    return field ? field->displayTextAt(row) : QString();
}

QVariant TwwDBLookupCombo::keyAt(int row) const
{
    const Dataset *table = lookupTable();
    if (!table || !table->isActive() || row < 0 || row >= rowCount())
        return QVariant();
    const Field *field = table->findField(lookupField_);
    return field ? field->valueAt(row) : QVariant();
}

// No key has no row: a combo of a closed or empty dataset shows nothing without the
// index being built, as every combo does when its list opens at start.
int TwwDBLookupCombo::rowOfKey(const QVariant &key) const
{
    if (key.isNull())
        return -1;
    return index().rowOfKey(key);
}

int TwwDBLookupCombo::rowOfText(const QString &text) const
{
    return index().rowOfText(text);
}

int TwwDBLookupCombo::rowStartingWith(const QString &text) const
{
    return index().rowStartingWith(text);
}

// Built on the first question after the list was read again or its fields changed.
const LookupIndex &TwwDBLookupCombo::index() const
{
    const Dataset *table = lookupTable();
    // setLookupField() does not clear the index, so a changed key field is noticed only by this
    // comparison.
    if (!index_.isBuiltFor(table, lookupField_, displayField()))
        index_.build(table, lookupField_, displayField());
    return index_;
}

int TwwDBLookupCombo::rowOfShownText() const
{
    // If rows 3 and 7 have the same name and 7 was picked, a search by text would give 3. The pick
    // counts only while its name is still shown, ignoring case because the upper-case option may
    // have altered the text.
    if (pickedRow_ >= 0 && textAt(pickedRow_).compare(text(), Qt::CaseInsensitive) == 0)
        return pickedRow_;
    return rowOfText(text());
}
