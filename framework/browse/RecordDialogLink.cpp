/*
 * Looks up a dialog by name and passes calls on to it while it lives. The guarded pointer turns
 * null when the dialog is destroyed, so each call tests it again and answers with an empty string
 * or null.
 */
#include "RecordDialogLink.h"

#include "ApplicationComponents.h"
#include "DataSource.h"
#include "Dataset.h"
#include "TFormM.h"
#include "TFormMRO.h"

QObject *RecordDialogLink::findForm(const QString &name)
{
    return name.isEmpty() ? nullptr : ApplicationComponents::find(name);
}

QString RecordDialogLink::notFoundText(const QString &name)
{
    return QStringLiteral("Форма \"") + name + QStringLiteral("\" не найдена!");
}

// A window of another class fails the cast, so exists() can be false although findForm finds the
// name.
RecordDialogLink::RecordDialogLink(const QString &name) : dialog_(qobject_cast<TFormM *>(findForm(name))) {}

QString RecordDialogLink::openRecord(bool isNew, bool canEdit, const QString &presetValue, const QString &presetField)
{
    return dialog_ ? dialog_->OpenRecord(isNew, canEdit, presetValue, presetField) : QString();
}

Dataset *RecordDialogLink::editedDataSet() const
{
    return dialog_ ? dialog_->_ds->dataSet() : nullptr;
}

Dataset *RecordDialogLink::listDataSet() const
{
    const auto *apart = qobject_cast<const TFormMRO *>(dialog_.data());
    return apart ? apart->listDataSet() : nullptr;
}
