/*
 * Keeps a progress window on the screen from construction to destruction and moves it through the
 * function that callback() returns. The bar starts with no known total, counts once a total
 * arrives and goes back to a moving bar for the final check. That function holds the bare dialog
 * pointer, so it must not be called after this object is gone.
 */
#include "BackupProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>

BackupProgress::BackupProgress(const QString &label, QWidget *parent)
    : dialog_(new QProgressDialog(label, QString(), 0, 0, parent))
{
    dialog_->setObjectName(QStringLiteral("BackupProgress"));
    dialog_->setWindowTitle(QStringLiteral("Велмар"));
    dialog_->setWindowModality(Qt::NonModal); // the work holds the main thread; input waits
    dialog_->setCancelButton(nullptr);
    dialog_->setMinimumDuration(0);
    dialog_->setMinimumWidth(360);
    dialog_->show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

BackupProgress::~BackupProgress()
{
    delete dialog_;
}

DatabaseBackup::Progress BackupProgress::callback()
{
    return [dialog = dialog_](int done, int total) {
        if (done == DatabaseBackup::checking) {
            // A maximum of 0 means the bar is moving already. After a copy of 800 pages the first
            // checking call finds 800 and switches over; later ones find 0 and leave the dialog
            // alone.
            if (dialog->maximum() != 0) {
                dialog->setLabelText(QStringLiteral("Проверка записанного файла..."));
                dialog->setRange(0, 0); // a moving bar: the check tells no share
            }
        } else {
            dialog->setMaximum(total);
            dialog->setValue(done);
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}
