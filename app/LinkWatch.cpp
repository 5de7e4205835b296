#include "LinkWatch.h"

#include "Connection.h"
#include "LinkNotice.h"
#include "ReopenAllQueries.h"
#include "SlotGuard.h"
#include "SqlError.h"
#include "TApplication.h"
#include "TForm1.h"

#include <QLabel>
#include <QMenuBar>

namespace {

// How long the reading of the lists waits while the user is busy in a dialog or an edit.
constexpr int busyRetryMs = 500;

} // namespace

LinkWatch::LinkWatch(TForm1 *window, Connection *connection)
    : QObject(window), window_(window), connection_(connection), note_(new QLabel(window)),
      notice_(new LinkNotice(window))
{
    note_->setObjectName(QStringLiteral("linkNote"));
    note_->setContentsMargins(8, 0, 8, 0);
    note_->hide();
    window_->menuBar()->setCornerWidget(note_, Qt::TopRightCorner);

    reread_.setSingleShot(true);
    connect(&reread_, &QTimer::timeout, this, guarded(this, &LinkWatch::rereadWhenFree));
    noteFade_.setSingleShot(true);
    noteFade_.setInterval(backNoteMs);
    connect(&noteFade_, &QTimer::timeout, note_, &QWidget::hide);

    connect(connection, &Connection::linkLost, this, &LinkWatch::linkLost);
    connect(connection, &Connection::linkRestored, this, &LinkWatch::linkRestored);
    TApplication::setExceptionFilter([this](std::exception_ptr error) { return takesError(error); });
}

LinkWatch::~LinkWatch()
{
    TApplication::setExceptionFilter(nullptr);
}

void LinkWatch::showNote(const QString &text, const QString &colour)
{
    note_->setText(text);
    note_->setStyleSheet(QStringLiteral("QLabel { color: %1; font-weight: bold; }").arg(colour));
    note_->show();
}

void LinkWatch::linkLost()
{
    reread_.stop();
    noteFade_.stop();
    showNote(lostNote(), QStringLiteral("#b00000"));
    notice_->showBesideWindow();
}

void LinkWatch::remind()
{
    if (connection_->isLinkDown() && !notice_->isVisible())
        notice_->showBesideWindow();
}

void LinkWatch::linkRestored()
{
    notice_->hide();
    showNote(backNote(), QStringLiteral("#006000"));
    noteFade_.start();
    reread_.start(0);
}

// A dialog may be editing one of the lists (a sale in the sales list): reading the lists
// now would close what it edits.
void LinkWatch::rereadWhenFree()
{
    if (connection_->isLinkDown())
        return;
    if (window_->userBusy()) {
        reread_.start(busyRetryMs);
        return;
    }
    RereadQueriesKeepingRecords();
}

// Every action that the broken link refuses would say the same in a box of its own: the
// notice says it once.
bool LinkWatch::takesError(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SqlError &refused) {
        if (refused.refusal().kind != EngineRefusal::Kind::Disconnected)
            return false;
        remind();
        return true;
    } catch (...) {
        return false;
    }
}
