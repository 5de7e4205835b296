#include "TFormM.h"

#include "ApplicationComponents.h"
#include "CaptionWidth.h"
#include "ComponentOwnership.h"
#include "DataAwareControl.h"
#include "DataSource.h"
#include "DateSerial.h"
#include "Dataset.h"
#include "Field.h"
#include "NewRecordId.h"
#include "ProgramClock.h"
#include "RequiredFields.h"
#include "SharedModules.h"
#include "SlotGuard.h"
#include "SqlError.h"
#include "TApplication.h"
#include "TwwDBLookupCombo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int buttonPanelHeight = 41;

const QString newSuffix = QStringLiteral(" [Новый]");
const QString editSuffix = QStringLiteral(" [Изменение]");
const QString viewSuffix = QStringLiteral(" [Только просмотр]");
const QString requiredText = QStringLiteral("Не указано обязательное значение:\n");
const QString saveErrorText = QStringLiteral("Проверьте полноту и правильность введенных данных!\n***\n");

bool isEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

bool withShift(const QKeyEvent *event)
{
    return event->modifiers() & Qt::ShiftModifier;
}

bool isPlainEnter(const QKeyEvent *event)
{
    return isEnter(event) && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
}

bool canTakeFocus(const QWidget *widget)
{
    return widget->isEnabled() && widget->isVisible() && widget->focusPolicy() != Qt::NoFocus;
}

// The value a constants column gives a field of a new record; null for none.
QVariant defaultValue(const Field *constant)
{
    const QString word = constant->asString().toUpper();
    const QDateTime now = ProgramClock::now();
    if (word == QLatin1String("DATE"))
        return now.date();
    if (word == QLatin1String("NOW"))
        return now;
    if (word == QLatin1String("YEAR"))
        return YearOfDate(DateSerial::fromDateTime(now));
    if (word == QLatin1String("MONTH"))
        return MonthOfDate(DateSerial::fromDateTime(now));
    if (word.isEmpty())
        return QVariant();
    return constant->value();
}

// A window manager hands the activation back to the dialog when a window over it
// closes; without one (a bare X server) the dialog asks for it, or no control of it
// would have the focus.
void takeBackActivation(QWidget *control)
{
    control->window()->activateWindow();
}

} // namespace

TFormM::TFormM(QWidget *parent) : QDialog(parent), _ds(new DataSource(this))
{
    _ds->setObjectName(QStringLiteral("_ds"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    createPanels();
    createTemplates();
}

TFormM::~TFormM()
{
    qApp->removeEventFilter(this);
}

void TFormM::createPanels()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    _p1 = new QWidget(this);
    _p1->setObjectName(QStringLiteral("_p1"));
    layout->addWidget(_p1, 1);

    _p2 = new QWidget(this);
    _p2->setObjectName(QStringLiteral("_p2"));
    _p2->setFixedHeight(buttonPanelHeight);
    layout->addWidget(_p2);

    _bOK = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Сохранить"), _p2);
    _bOK->setObjectName(QStringLiteral("_bOK"));
    _bOK->setToolTip(QStringLiteral("Shift+Enter"));
    _bCancel = new QPushButton(QStringLiteral("Отмена"), _p2);
    _bCancel->setObjectName(QStringLiteral("_bCancel"));
    _bCancel->setToolTip(QStringLiteral("Shift+Esc"));
    for (QPushButton *button : {_bOK, _bCancel}) {
        button->setAutoDefault(false);
        button->setMinimumWidth(100);
    }
    auto *buttons = new QHBoxLayout(_p2);
    buttons->setContentsMargins(8, 6, 8, 8);
    buttons->addStretch(1);
    buttons->addWidget(_bOK);
    buttons->addWidget(_bCancel);

    DataAwareControl::markSaveButton(_bOK);
    DataAwareControl::markCancelButton(_bCancel);
    connect(_bOK, &QPushButton::clicked, this, guarded([this] { saveClicked(); }));
    connect(_bCancel, &QPushButton::clicked, this, guarded([this] { _bCancelClick(); }));
}

void TFormM::createTemplates()
{
    _lcInsert = new TwwDBLookupCombo(this);
    _lcInsert->setObjectName(QStringLiteral("_lcInsert"));
    _lcInsert->setOnNotInList(NotInListHandler::of<&TFormM::_lcInsertNotInList>(this));
    _lcNotAccept = new TwwDBLookupCombo(this);
    _lcNotAccept->setObjectName(QStringLiteral("_lcNotAccept"));
    _lcNotAccept->setOnNotInList(NotInListHandler::of<&TFormM::_lcNotAcceptNotInList>(this));
    for (TwwDBLookupCombo *combo : {_lcInsert, _lcNotAccept}) {
        combo->setFocusPolicy(Qt::NoFocus);
        combo->hide();
    }
}

QString TFormM::OpenRecord(bool isNew, bool canEdit, const QString &presetValue, const QString &presetField)
{
    IsNew = isNew;
    CanEdit = canEdit;
    PresetValue = presetValue;
    PresetField = presetField;
    SavedId.clear();
    generatedId_ = 0;
    _p1->setEnabled(CanEdit);
    _bOK->setEnabled(CanEdit);
    designCaption();
    setResult(Rejected);
    try {
        FormShow();
    } catch (...) {
        cancelPendingChanges();
        throw;
    }
    exec();
    return SavedId;
}

Dataset *TFormM::editedDataSet() const
{
    Dataset *edited = _ds->dataSet();
    if (!edited)
        throw SqlError(QStringLiteral("%1: не задан набор данных").arg(objectName()));
    return edited;
}

QString TFormM::designCaption() const
{
    if (!designCaptionTaken_) {
        designCaption_ = windowTitle();
        designCaptionTaken_ = true;
    }
    return designCaption_;
}

QLabel *TFormM::addField(const QString &caption, QWidget *control)
{
    auto *form = qobject_cast<QFormLayout *>(_p1->layout());
    if (!form)
        form = new QFormLayout(_p1);
    auto *label = new QLabel(caption, _p1);
    label->setBuddy(control);
    form->addRow(label, control);
    return label;
}

void TFormM::FormShow()
{
    Dataset *edited = editedDataSet();
    if (IsNew) {
        setWindowTitle(designCaption() + newSuffix);
        edited->append();
        if (!PresetValue.isEmpty())
            edited->fieldByName(PresetField)->setAsString(PresetValue);
        ApplyDefaults();
        assignNewId();
    } else {
        setWindowTitle(designCaption() + (CanEdit ? editSuffix : viewSuffix));
        if (CanEdit)
            edited->edit();
    }
    fitCaption();
    focusFirstField();
}

void TFormM::ApplyDefaults()
{
    const Dataset *constants = SharedModules::qConst();
    if (!constants || !constants->isActive())
        return;
    Dataset *edited = editedDataSet();
    const QString table = edited->sql().value(1).mid(5);
    for (Field *field : edited->fields()) {
        if (field->kind() != Field::Kind::Data)
            continue;
        const Field *constant = constants->findField(table + QLatin1Char('_') + field->fieldName());
        if (!constant)
            continue;
        const QVariant value = defaultValue(constant);
        if (!value.isNull())
            field->setValue(value);
    }
}

// The dialog is at least as wide as its caption with the mode: the desktop would cut it.
void TFormM::fitCaption()
{
    _p2->setMinimumWidth(CaptionWidth::of(windowTitle(), this));
}

// Only an id still empty after the preset and the defaults gets a new key.
void TFormM::assignNewId()
{
    Dataset *edited = editedDataSet();
    Field *id = NewRecordId::keyField(edited);
    if (!id || !id->asString().isEmpty())
        return;
    generatedId_ = NewRecordId::next(edited);
    id->setAsInteger(generatedId_);
}

// The field panel first, then the next control in tab order: the panel's first field
// (the panel's controls come first in its tab order, whenever they were created).
void TFormM::focusFirstField()
{
    if (!_p1->isEnabled() || !_p1->isVisibleTo(this))
        return;
    QWidget *first = nullptr;
    for (QWidget *next = _p1->nextInFocusChain(); next != _p1; next = next->nextInFocusChain()) {
        if (!takesTabFocus(next))
            continue;
        if (_p1->isAncestorOf(next)) {
            first = next;
            break;
        }
        if (!first)
            first = next;
    }
    if (first)
        first->setFocus(Qt::TabFocusReason);
}

bool TFormM::takesTabFocus(const QWidget *widget) const
{
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisibleTo(this)
        && widget->window() == this;
}

void TFormM::saveClicked()
{
    if (controlsWrittenBack())
        _bOKClick();
}

// What the user typed goes to the record before the save looks at it. A value that does
// not fit its field is the one message of this save, and it names the field.
bool TFormM::controlsWrittenBack()
{
    for (QWidget *widget : ComponentOwnership::ownedBy(this)) {
        DataAwareControl *control = DataAwareControl::of(widget);
        if (!control)
            continue;
        try {
            control->updateRecord();
        } catch (...) {
            TApplication::messageBox(saveErrorText + fieldCaption(widget) + QStringLiteral(": ")
                                     + TApplication::exceptionMessage(std::current_exception()));
            takeBackActivation(this);
            widget->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    return true;
}

// The caption of the control's label on one line without the required mark; the
// field's own label when the control has none.
QString TFormM::fieldCaption(QWidget *control)
{
    for (QLabel *label : ComponentOwnership::ownedBy<QLabel>(this)) {
        if (label->buddy() != control)
            continue;
        QString caption = label->text().simplified();
        if (caption.endsWith(QLatin1Char('*')))
            caption.chop(1);
        return caption.trimmed();
    }
    const Field *field = DataAwareControl::of(control)->field();
    return field ? field->displayLabel() : control->objectName();
}

void TFormM::_bOKClick()
{
    if (!requiredFieldsFilled())
        return;
    try {
        saveRecord();
        accept();
    } catch (...) {
        if (!explainedSaveFailure(std::current_exception()))
            TApplication::messageBox(saveFailureText(std::current_exception()));
        takeBackActivation(this);
    }
}

// A refused value is the user's to correct and is introduced as such, naming the field
// as the user knows it; a fault of the file, the disk, the server or the link to it is
// nothing the user typed, and says so in its own words.
QString TFormM::saveFailureText(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const SqlError &error) {
        if (EngineRefusal::isFault(error.refusal().kind))
            return error.message();
        const SqlError worded = error.reworded(EngineRefusal::Action::Write,
                                               [this](const QString &column) { return labelOfColumn(column); });
        return saveErrorText + worded.message();
    } catch (...) {
    }
    return saveErrorText + TApplication::exceptionMessage(failure);
}

// The field's own label; for a field without one (its label is its column's name), the
// caption of the dialog's control that edits it.
QString TFormM::labelOfColumn(const QString &column)
{
    const Field *field = editedDataSet()->findField(column);
    if (field && field->displayLabel().compare(field->fieldName(), Qt::CaseInsensitive) != 0)
        return field->displayLabel().replace(QLatin1Char('~'), QLatin1Char(' '));
    for (QWidget *widget : ComponentOwnership::ownedBy(this)) {
        const DataAwareControl *control = DataAwareControl::of(widget);
        if (control && control->dataSource() && control->dataSource()->dataSet() == editedDataSet()
            && control->dataField().compare(column, Qt::CaseInsensitive) == 0)
            return fieldCaption(widget);
    }
    return field ? field->displayLabel() : QString();
}

bool TFormM::explainedSaveFailure(std::exception_ptr)
{
    return false;
}

bool TFormM::requiredFieldsFilled()
{
    QLabel *empty = RequiredFields::firstEmpty(this);
    if (!empty)
        return true;
    TApplication::messageBox(requiredText + empty->text());
    takeBackActivation(this);
    empty->buddy()->setFocus(Qt::OtherFocusReason);
    return false;
}

// SavedId is taken before the post: an id the database assigned itself stays unknown.
void TFormM::saveRecord()
{
    Dataset *edited = editedDataSet();
    if (!edited->isEditing())
        return;
    const QString savedBefore = SavedId;
    const bool hasId = edited->findField(QStringLiteral("id"));
    if (hasId)
        SavedId = edited->findField(QStringLiteral("id"))->asString();
    try {
        postRecord(edited);
    } catch (...) {
        SavedId = savedBefore; // a record that was not saved has no id to hand back
        throw;
    }
    edited->close();
    edited->open();
    if (hasId)
        edited->locate(QStringLiteral("id"), SavedId);
}

void TFormM::postRecord(Dataset *edited)
{
    try {
        edited->post();
    } catch (const SqlError &) {
        if (!takeNextFreeId(edited))
            throw;
        edited->post();
    }
}

// Another running copy may have saved a row under the key given to this one when it
// was appended. A key the user never sees simply moves on to the next free one; a key
// the user sees and may have chosen (a card number) is left for the user to change.
bool TFormM::takeNextFreeId(Dataset *edited)
{
    if (edited->state() != Dataset::State::Insert || generatedId_ <= 0)
        return false;
    Field *id = NewRecordId::keyField(edited);
    if (!id || id->asLargeInt() != generatedId_ || showsField(id))
        return false;
    const qint64 greatest = NewRecordId::greatest(edited);
    if (greatest < generatedId_)
        return false; // the key is still free: the post failed for another reason
    generatedId_ = greatest + 1;
    id->setAsInteger(generatedId_);
    SavedId = id->asString();
    return true;
}

bool TFormM::showsField(const Field *field)
{
    for (QWidget *widget : ComponentOwnership::ownedBy(this)) {
        const DataAwareControl *control = DataAwareControl::of(widget);
        if (control && control->dataSource() && control->dataSource()->dataSet() == field->dataSet()
            && control->dataField().compare(field->fieldName(), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void TFormM::_bCancelClick()
{
    cancelPendingChanges();
    reject();
}

void TFormM::FormClose()
{
    cancelPendingChanges();
}

void TFormM::cancelPendingChanges()
{
    Dataset *edited = _ds->dataSet();
    if (edited && edited->isEditing())
        edited->cancel();
}

void TFormM::_lcInsertNotInList(TwwDBLookupCombo *sender, Dataset *lookupTable, const QString &newValue,
                                bool &accept)
{
    QApplication::beep();
    const QString dialogName = QStringLiteral("f") + sender->objectName();
    auto *dialog = ApplicationComponents::find<TFormM>(dialogName);
    if (!dialog) {
        TApplication::messageBox(QStringLiteral("Не найдена форма ") + dialogName + QLatin1Char('!'));
        takeBackActivation(sender);
        return;
    }
    const QString saved = dialog->OpenRecord(true, true, newValue, sender->displayField());
    takeBackActivation(sender);
    if (!saved.isEmpty()) {
        Dataset *target = sender->dataSource() ? sender->dataSource()->dataSet() : nullptr;
        if (target) {
            if (!target->isEditing())
                target->edit();
            target->fieldByName(sender->dataField())
                ->setAsInteger(lookupTable->fieldByName(QStringLiteral("ID"))->asInteger());
        }
    }
    accept = false;
    if (saved.isEmpty())
        sender->setFocus();
}

void TFormM::_lcNotAcceptNotInList(TwwDBLookupCombo *sender, Dataset *, const QString &, bool &accept)
{
    QApplication::beep();
    accept = false;
    sender->setFocus();
}

void TFormM::done(int result)
{
    FormClose();
    QDialog::done(result);
}

// Plain Esc does nothing; other keys go on as usual.
void TFormM::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormM::showEvent(QShowEvent *event)
{
    qApp->installEventFilter(this);
    QDialog::showEvent(event);
}

void TFormM::hideEvent(QHideEvent *event)
{
    qApp->removeEventFilter(this);
    QDialog::hideEvent(event);
}

// The dialog sees its keys before the focused control does, and claims them from
// the shortcut machinery first (Shift+Enter is a line break for Qt's text inputs).
bool TFormM::eventFilter(QObject *watched, QEvent *event)
try {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    auto *key = static_cast<QKeyEvent *>(event);
    if (!widget || widget->window() != this || !isActiveWindow() || !isDialogKey(key))
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        key->accept();
        return true;
    }
    return FormKeyDown(key) || FormKeyPress(key);
} catch (...) {
    return eventFailed(event);
}

bool TFormM::isDialogKey(const QKeyEvent *event)
{
    return isEnter(event) || (event->key() == Qt::Key_Escape && withShift(event));
}

bool TFormM::FormKeyDown(QKeyEvent *event)
{
    const bool cancel = event->key() == Qt::Key_Escape && withShift(event);
    const bool save = isEnter(event) && withShift(event);
    if (!cancel && !save)
        return false;
    QPushButton *button = cancel ? _bCancel : _bOK;
    if (canTakeFocus(button)) {
        button->setFocus(Qt::OtherFocusReason);
        if (cancel)
            _bCancelClick();
        else
            saveClicked();
    }
    return true;
}

bool TFormM::FormKeyPress(QKeyEvent *event)
{
    if (!isPlainEnter(event) || qobject_cast<QAbstractItemView *>(QApplication::focusWidget()))
        return false;
    focusNextChild();
    return true;
}
