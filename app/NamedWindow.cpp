/*
 * Finds a start-up window by its component name and opens it, or reports the name when there is
 * none.
 */
#include "NamedWindow.h"

#include "ApplicationComponents.h"
#include "RecordDialogLink.h"
#include "TApplication.h"

#include <QDialog>

void NamedWindow::showModal(const QString &name)
{
    // An empty name is not looked up, and a window that is not a QDialog counts as missing here.
    auto *dialog = name.isEmpty() ? nullptr : ApplicationComponents::find<QDialog>(name);
    if (!dialog)
        return reportMissing(name);
    dialog->exec();
}

void NamedWindow::showModeless(const QString &name)
{
    auto *window = name.isEmpty() ? nullptr : ApplicationComponents::find<QWidget>(name);
    if (!window)
        return reportMissing(name);
    // show() alone would leave a minimised window minimised.
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}

void NamedWindow::reportMissing(const QString &name)
{
    TApplication::messageBox(RecordDialogLink::notFoundText(name));
}
