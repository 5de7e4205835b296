/*
 * Passes the binding calls of a data-aware control on to its data link, and decides what happens
 * to typed text when the focus leaves. commitOnLeave asks leavingFor where the focus is going,
 * reading a mark that the dialog set earlier on its buttons as a dynamic property.
 */
#include "DataAwareControl.h"

#include "FieldDataLink.h"
#include "TApplication.h"

#include <QApplication>
#include <QFocusEvent>
#include <QVariant>
#include <QWidget>

DataAwareControl::~DataAwareControl() = default;

DataSource *DataAwareControl::dataSource() const
{
    return dataLink()->dataSource();
}

void DataAwareControl::setDataSource(DataSource *dataSource)
{
    dataLink()->setDataSource(dataSource);
}

QString DataAwareControl::dataField() const
{
    return dataLink()->dataField();
}

void DataAwareControl::setDataField(const QString &fieldName)
{
    dataLink()->setDataField(fieldName);
}

Field *DataAwareControl::field() const
{
    return dataLink()->field();
}

DataAwareControl *DataAwareControl::of(QWidget *widget)
{
    // The class is no QObject, so only dynamic_cast can cross from the widget to it; a null widget
    // gives null.
    return dynamic_cast<DataAwareControl *>(widget);
}

bool DataAwareControl::leavesControl(const QFocusEvent *event)
{
    switch (event->reason()) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        return false;
    default:
        return true;
    }
}

namespace {

const char *settlesProperty = "velmarSettlesRecord";

} // namespace

void DataAwareControl::markSaveButton(QWidget *button)
{
    button->setProperty(settlesProperty, int(Leaving::ToSave));
}

void DataAwareControl::markCancelButton(QWidget *button)
{
    button->setProperty(settlesProperty, int(Leaving::ToCancel));
}

// While a control hears of losing the focus, the application already names the widget
// that takes it.
DataAwareControl::Leaving DataAwareControl::leavingFor()
{
    const QWidget *next = QApplication::focusWidget();
    const QVariant mark = next ? next->property(settlesProperty) : QVariant();
    // An unmarked widget yields an invalid QVariant, and so does no focus widget at all; both
    // count as Elsewhere.
    return mark.isValid() ? Leaving(mark.toInt()) : Leaving::Elsewhere;
}

bool DataAwareControl::commitOnLeave(QWidget *control, const std::function<void()> &commit)
{
    const Leaving leaving = leavingFor();
    if (leaving == Leaving::ToCancel)
        return false;
    try {
        commit ? commit() : updateRecord();
        return true;
    } catch (...) {
        // The save button keeps the focus and no message appears here; the caller learns of the
        // failure from false alone.
        if (leaving == Leaving::ToSave)
            return false;
        // The focus is asked back before the error is reported.
        control->setFocus();
        TApplication::handleException(std::current_exception());
        return false;
    }
}
