#pragma once

#include "DatabaseBackup.h"

#include <QString>

class QProgressDialog;
class QWidget;

// The progress bar of a copy or a restore: a window with the pages copied so far, shown
// while DatabaseBackup works and closed with this object. It takes no input: the work runs
// on the main thread and only lets the window repaint.
class BackupProgress
{
public:
    BackupProgress(const QString &label, QWidget *parent);
    ~BackupProgress();
    BackupProgress(const BackupProgress &) = delete;
    BackupProgress &operator=(const BackupProgress &) = delete;

    DatabaseBackup::Progress callback();

private:
    QProgressDialog *dialog_;
};
