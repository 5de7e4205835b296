#pragma once

#include "TFormM.h"

#include <QPointer>
#include <QString>

class Dataset;
class QObject;

// How a list reaches a record dialog found by its component name: opening it, and the
// datasets it edits and lists.
class RecordDialogLink
{
public:
    // The window of that name among those created at start-up; an empty name finds none.
    static QObject *findForm(const QString &name);
    // The message for a window that is not there: Форма "name" не найдена!
    static QString notFoundText(const QString &name);

    explicit RecordDialogLink(const QString &name);

    bool exists() const { return dialog_ != nullptr; }
    QString openRecord(bool isNew, bool canEdit, const QString &presetValue, const QString &presetField);
    Dataset *editedDataSet() const;
    // For a dialog that edits a one-record query beside the list: the list; else null.
    Dataset *listDataSet() const;

private:
    QPointer<TFormM> dialog_;
};
