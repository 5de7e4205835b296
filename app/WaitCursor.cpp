#include "WaitCursor.h"

#include "DatabaseWait.h"

#include <QApplication>
#include <QThread>

void WaitCursor::install()
{
    DatabaseWait::setListener(&WaitCursor::waiting);
}

void WaitCursor::uninstall()
{
    DatabaseWait::setListener({});
}

// The main thread is held by the wait and runs no events until it ends, so the window
// system is told at once (sync) instead of at the next turn of the event loop.
void WaitCursor::waiting(bool on)
{
    const QCoreApplication *application = QCoreApplication::instance();
    if (!qobject_cast<const QApplication *>(application) || QThread::currentThread() != application->thread())
        return;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
    QGuiApplication::sync();
}
