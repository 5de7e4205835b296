#include "TFormMRODocY.h"

#include "DataSource.h"
#include "Dataset.h"
#include "DocYearNumbers.h"
#include "EnterExitDatePicker.h"
#include "Field.h"
#include "ProgramClock.h"
#include "SharedModules.h"
#include "SlotGuard.h"
#include "SqlError.h"
#include "TApplication.h"
#include "TwwDBSpinEdit.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

bool canTakeFocus(const QWidget *control, const QWidget *window)
{
    return control->isEnabled() && control->isVisibleTo(window) && control->focusPolicy() != Qt::NoFocus;
}

void addRow(QFormLayout *form, const QString &caption, QWidget *control)
{
    auto *label = new QLabel(caption, control->parentWidget());
    label->setBuddy(control);
    form->addRow(label, control);
}

} // namespace

TFormMRODocY::TFormMRODocY(QWidget *parent) : TFormMRO(parent)
{
    createControls();
    connect(DateZ, &EnterExitDatePicker::entered, this, &TFormMRODocY::DateZEnter);
    connect(DateZ, &EnterExitDatePicker::exited, this, &TFormMRODocY::dateLeft);
    // A press on "Сохранить" released elsewhere: the date's question comes when the
    // focus moves on within the dialog.
    connect(qApp, &QApplication::focusChanged, this, guarded([this](QWidget *old, QWidget *now) {
        if (old == _bOK && now && now->window() == this)
            settleDeferredDateExit();
    }));
}

void TFormMRODocY::createControls()
{
    auto *panel = new QVBoxLayout(_p1);
    GroupBox1 = new QGroupBox(_p1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    panel->addWidget(GroupBox1);
    auto *fields = new QFormLayout(GroupBox1);

    Nom = new TwwDBSpinEdit(GroupBox1);
    Nom->setObjectName(QStringLiteral("Nom"));
    Nom->setDecimals(0);
    Nom->setIncrement(1);
    Nom->setDataSource(_ds);
    Nom->setDataField(QStringLiteral("Nom"));
    addRow(fields, QStringLiteral("№ *"), Nom);

    DateZ = new EnterExitDatePicker(GroupBox1);
    DateZ->setObjectName(QStringLiteral("DateZ"));
    DateZ->setDataSource(_ds);
    DateZ->setDataField(QStringLiteral("DateZ"));
    addRow(fields, QStringLiteral("Дата *"), DateZ);

    // The fields come after the buttons in order of making; the user tabs fields first.
    setTabOrder(Nom, DateZ);
    setTabOrder(DateZ, _bOK);
    setTabOrder(_bOK, _bCancel);
}

int TFormMRODocY::NextDocNumber()
{
    return numbers().next(documentYear());
}

void TFormMRODocY::FormShow()
{
    dateExitDeferred_ = false;
    TFormMRO::FormShow();
    if (IsNew) {
        Dataset *edited = editedDataSet();
        edited->fieldByName(QStringLiteral("DateZ"))->setAsDate(ProgramClock::today());
        // The number belongs to the year of the date just given.
        edited->fieldByName(QStringLiteral("Nom"))->setAsInteger(NextDocNumber());
    }
    if (canTakeFocus(Nom, this)) {
        Nom->setFocus(Qt::OtherFocusReason);
        Nom->selectAll();
    }
}

void TFormMRODocY::_bOKClick()
{
    settleDeferredDateExit();
    if (!numberAndDateGiven() || !numberFreeInYear())
        return;
    TFormMRO::_bOKClick();
}

void TFormMRODocY::DateZEnter()
{
    if (IsNew)
        DateOnEnter = DateZ->date().startOfDay();
}

void TFormMRODocY::DateZExit()
{
    if (!IsNew)
        return;
    const QDateTime shown = DateZ->date().startOfDay();
    // An emptied date has no year to offer a number of; the save asks for a date.
    if (shown == DateOnEnter || !shown.isValid())
        return;
    Field *number = editedDataSet()->fieldByName(QStringLiteral("Nom"));
    if (number->asInteger() == NextDocNumber())
        return;
    if (TApplication::messageBox(QStringLiteral("Изменить № документа?"),
                                 QStringLiteral("Подтверждение изменения номера документа"), QMessageBox::Question,
                                 QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes)
        number->setAsInteger(NextDocNumber());
}

// A message box during the press on "Сохранить" would take the click away: the
// question waits for the click, which asks it before saving.
void TFormMRODocY::dateLeft(Qt::FocusReason reason)
{
    if (reason == Qt::MouseFocusReason && QApplication::focusWidget() == _bOK) {
        dateExitDeferred_ = true;
        return;
    }
    DateZExit();
}

void TFormMRODocY::settleDeferredDateExit()
{
    if (!dateExitDeferred_)
        return;
    dateExitDeferred_ = false;
    DateZExit();
}

bool TFormMRODocY::numberAndDateGiven()
{
    if (Nom->text().isEmpty()) {
        showProblem(QStringLiteral("Укажите номер документа!"), Nom);
        return false;
    }
    if (DateZ->text().isEmpty()) {
        showProblem(QStringLiteral("Укажите дату документа!"), DateZ);
        return false;
    }
    return true;
}

// Another document of the same year with this number; the document itself does not count.
bool TFormMRODocY::numberFreeInYear()
{
    const Dataset *edited = editedDataSet();
    if (!numbers().taken(documentYear(), edited->fieldByName(QStringLiteral("Nom"))->asLargeInt(),
                         edited->fieldByName(QStringLiteral("Id"))->asLargeInt()))
        return true;
    showNumberTaken();
    return false;
}

void TFormMRODocY::showNumberTaken()
{
    const qint64 number = editedDataSet()->fieldByName(QStringLiteral("Nom"))->asLargeInt();
    showProblem(QStringLiteral("Документ №") + QString::number(number) + QLatin1Char(' ')
                    + QString::number(documentYear()) + QStringLiteral("г. уже имеется!"),
                Nom);
}

// Another workstation may save the same number between the check and the save; the
// database's unique number within a year refuses it, and the clerk reads the same words.
bool TFormMRODocY::explainedSaveFailure(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const SqlError &error) {
        if (!DocYearNumbers::isTakenNumberRefusal(error))
            return false;
        showNumberTaken();
        return true;
    } catch (...) {
        return false;
    }
}

int TFormMRODocY::documentYear() const
{
    const Field *date = editedDataSet()->fieldByName(QStringLiteral("DateZ"));
    return DocYearNumbers::yearOf(date->isNull() ? QDate() : date->asDate());
}

DocYearNumbers TFormMRODocY::numbers() const
{
    return DocYearNumbers(SharedModules::query1(), listSource());
}

// The From line of the list, where the numbers already taken are read.
QString TFormMRODocY::listSource() const
{
    const Dataset *list = listDataSet();
    if (!list)
        throw SqlError(objectName() + QStringLiteral(": не задан список документов"));
    return list->sql().value(1);
}

void TFormMRODocY::showProblem(const QString &text, QWidget *control)
{
    TApplication::messageBox(text);
    control->setFocus(Qt::OtherFocusReason);
}
