/*
 * Searches the dataset behind a grid while the user types, moving its current record to the match.
 * ShowLocate ties the dialog to the grid's window and fills the field list; after that each change
 * of the text tries the host's code search first, then a locate on the chosen field, and the text
 * box's colour tells the result. The dialog is hidden, not destroyed, so one instance can serve
 * many lists in turn. An event filter on both inputs and on the host window handles keys, focus
 * colours and hiding.
 */
#include "TfLocate.h"

#include "DataGrid.h"
#include "DataSource.h"
#include "Dataset.h"
#include "Field.h"
#include "SlotGuard.h"
#include "TApplication.h"
#include "UpperCaseValidator.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>

const QColor TfLocate::foundColor(0, 255, 0);
const QColor TfLocate::notFoundColor(0, 255, 255);

TfLocate::TfLocate(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Поиск"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(302, 70);

    Label1 = new QLabel(QStringLiteral("Поиск в"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    cbField = new QComboBox(this);
    cbField->setObjectName(QStringLiteral("cbField"));
    Label2 = new QLabel(QStringLiteral("Найти"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    eValue = new QLineEdit(this);
    eValue->setObjectName(QStringLiteral("eValue"));
    eValue->setValidator(new UpperCaseValidator(eValue));
    Label1->setBuddy(cbField);
    Label2->setBuddy(eValue);

    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(8, 8, 8, 8);
    grid_->setHorizontalSpacing(8);
    grid_->setVerticalSpacing(6);
    grid_->addWidget(Label1, 0, 0);
    grid_->addWidget(cbField, 0, 1, 1, 2);
    grid_->addWidget(Label2, 1, 0);
    grid_->addWidget(eValue, 1, 1, 1, 2);
    grid_->setColumnStretch(1, 1);
    setTabOrder(cbField, eValue);

    // The inputs get key presses before the dialog does, so Enter and Esc have to be caught at the
    // controls themselves.
    previewKeysOf(cbField);
    previewKeysOf(eValue);
    connect(eValue, &QLineEdit::textChanged, this, guarded([this] { eValueChange(); }));
    connect(cbField, &QComboBox::currentIndexChanged, this, guarded([this] {
        // Filling the list moves the current index too; only a choice by the user should clear the
        // text.
        if (!filling_)
            cbFieldChange();
    }));
}

void TfLocate::previewKeysOf(QWidget *control)
{
    control->installEventFilter(this);
}

void TfLocate::ShowLocate(const QString &title, DataGrid *grid, const QString &fieldName,
                          const CodeSearch &codeSearch)
{
    codeSearch_ = codeSearch;
    // The reparenting hides the dialog, so it has to come before show.
    stayWith(grid->window());
    setWindowTitle(QStringLiteral("Поиск: ") + title);
    // fillFields reads its dataset through this member, so it must be set first.
    _DataSource = grid->dataSource();
    eValue->clear();
    fillFields(grid, fieldName);
    // Makes the coming focus count as a fresh entering even if the dialog was last hidden with the
    // text box in use.
    entered_ = false;
    show();
    raise();
    activateWindow();
    FormShow();
    if (cbField->currentIndex() < 0 && cbField->count() > 0) {
        const QScopedValueRollback<bool> filling(filling_, true);
        cbField->setCurrentIndex(0);
    }
    eValue->setFocus(Qt::OtherFocusReason);
}

// The columns the grid shows, in its order, but for dates and looked-up values.
void TfLocate::fillFields(DataGrid *grid, const QString &fieldName)
{
    // The rollback restores the flag on the early return below as well.
    const QScopedValueRollback<bool> filling(filling_, true);
    cbField->clear();
    const Dataset *ds = searchedDataSet();
    if (!ds)
        return;
    for (const GridColumn &column : grid->columns()) {
        const Field *field = ds->findField(column.fieldName);
        if (!field || field->dataType() == FieldType::Date || field->kind() != Field::Kind::Data)
            continue;
        // The user sees the label, while the field name travels as item data, from which
        // selectedField finds the field again.
        cbField->addItem(field->displayLabel(), field->fieldName());
        if (!fieldName.isEmpty() && field->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            cbField->setCurrentIndex(cbField->count() - 1);
    }
}

// The dialog belongs to the window of the list it searches: it stays above that window,
// takes the keys while that window is a modal dialog, and goes when that window goes.
void TfLocate::stayWith(QWidget *window)
{
    if (parentWidget() != window) {
        // The former window must lose the filter, or hiding it would also hide a dialog that now
        // serves another list.
        if (host_)
            host_->removeEventFilter(this);
        // The flags are passed on because setParent with a window alone would turn the dialog into
        // a child widget embedded in it.
        setParent(window, windowFlags());
        host_ = window;
        if (host_)
            host_->installEventFilter(this);
    }
}

Dataset *TfLocate::searchedDataSet() const
{
    return _DataSource ? _DataSource->dataSet() : nullptr;
}

Field *TfLocate::selectedField() const
{
    const Dataset *ds = searchedDataSet();
    return ds && cbField->currentIndex() >= 0 ? ds->findField(cbField->currentData().toString()) : nullptr;
}

void TfLocate::eValueChange()
{
    const Field *field = selectedField();
    if (eValue->text().isEmpty())
        return;
    // A hit by code ends the search, so the chosen field is not tried and the record found by the
    // host stays current. This works with no field chosen too.
    if (codeSearch_ && codeSearch_(eValue->text()))
        return paintText(foundColor);
    if (field)
        searchFor(field->fieldName(), eValue->text());
}

void TfLocate::searchFor(const QString &fieldNames, const QVariant &values)
{
    Dataset *ds = searchedDataSet();
    if (!ds || !ds->isActive())
        return;
    // Case is ignored and the beginning of a value is enough: typing "IV" finds "Ivanov".
    const bool found = ds->locate(fieldNames, values, Dataset::CaseInsensitive | Dataset::PartialKey);
    paintText(found ? foundColor : notFoundColor);
}

void TfLocate::paintText(const QColor &color)
{
    QPalette colours = eValue->palette();
    colours.setColor(QPalette::Base, color);
    eValue->setPalette(colours);
}

void TfLocate::eValueEnter()
{
    paintText(notFoundColor);
    if (cbField->currentIndex() < 0) {
        showMessage(QStringLiteral("Выберите поле для поиска!"));
        cbField->setFocus(Qt::OtherFocusReason);
    }
}

void TfLocate::eValueExit()
{
    paintText(QApplication::palette().color(QPalette::Base));
}

void TfLocate::cbFieldChange()
{
    // This fires eValueChange, which returns at once on an empty text, so the list keeps its
    // record.
    eValue->clear();
}

void TfLocate::showMessage(const QString &text)
{
    // The message box deactivates this dialog; the flag keeps event from hiding it meanwhile.
    const QScopedValueRollback<bool> showing(showingMessage_, true);
    TApplication::messageBox(text);
}

// Keys, focus, closing ---------------------------------------------------------------------

bool TfLocate::eventFilter(QObject *watched, QEvent *event)
try {
    if (watched == host_) {
        // Hiding is passed on, but the event itself still goes its normal way to the host window.
        if (event->type() == QEvent::Hide && isVisible())
            hide();
        return QDialog::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::KeyPress:
        if (previewKey(watched, static_cast<QKeyEvent *>(event)))
            return true;
        break;
    case QEvent::FocusIn:
        // The focus coming back with the window is no entering of the text box.
        if (watched == eValue && !(entered_ && static_cast<QFocusEvent *>(event)->reason() == Qt::ActiveWindowFocusReason)) {
            entered_ = true;
            eValueEnter();
        }
        break;
    case QEvent::FocusOut:
        // Switching windows or opening a popup such as the context menu is no leaving: entered_
        // stays true, and the colour of the last search remains.
        if (watched == eValue && static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason
            && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
            entered_ = false;
            eValueExit();
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
} catch (...) {
    // Qt does not support exceptions passing through its event dispatch, so they are stopped here.
    return eventFailed(event);
}

// Enter in the text box closes; elsewhere it moves on to the next control. Shift+Esc
// closes; Esc alone does nothing.
bool TfLocate::previewKey(QObject *watched, QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        if (event->modifiers() & Qt::ShiftModifier)
            hide();
        // Plain Esc is reported as handled too, since QDialog would otherwise reject on it and
        // close.
        return true;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    if (watched == eValue)
        hide();
    else
        focusNextChild();
    return true;
}

void TfLocate::keyPressEvent(QKeyEvent *event)
try {
    // Here the watched object is the dialog itself, so Enter moves the focus on and does not
    // close.
    if (!previewKey(this, event))
        QDialog::keyPressEvent(event);
} catch (...) {
    eventFailed(event);
}

bool TfLocate::event(QEvent *event)
{
    // The dialog goes as soon as the user turns to another window, except for its own message.
    if (event->type() == QEvent::WindowDeactivate && isVisible() && !showingMessage_)
        hide();
    return QDialog::event(event);
}
