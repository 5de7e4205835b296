#include "Connection.h"

#include "PgAddress.h"
#include "PgEngine.h"
#include "SqlError.h"
#include "SqliteEngine.h"

#include <QSocketNotifier>

Connection::Connection(QObject *parent) : QObject(parent)
{
    restoreTimer_.setSingleShot(true);
    connect(&restoreTimer_, &QTimer::timeout, this, &Connection::tryRestoring);
}

Connection::~Connection()
{
    close();
}

void Connection::open(const QString &path, const QString &password)
{
    close();
    if (PgAddress::isServer(path)) {
        auto server = std::make_unique<PgEngine>(path, password);
        server->checkProgramDatabase(schemaVersion);
        engine_ = std::move(server);
        engine_->setLinkLostHandler([this] { linkBroke(); });
        path_ = PgAddress::shown(path);
        listenForChanges();
    } else {
        engine_ = std::make_unique<SqliteEngine>(path, schemaVersion);
        path_ = path;
    }
}

void Connection::close()
{
    if (engine_) {
        emit aboutToClose();
        dropChangesNotifier();
        engine_.reset();
    }
    restoreTimer_.stop();
    linkDown_ = false;
    path_.clear();
}

// Watches the listener's socket; a listener connected anew (after its link broke) gets
// a new watch (dropped first: its socket may have the old one's number), a closed one none.
void Connection::listenForChanges()
{
    const int socket = engine_ && !linkDown_ ? engine_->listenForChanges() : -1;
    if (changes_ && changes_->socket() == socket)
        return;
    dropChangesNotifier();
    if (socket < 0)
        return;
    changes_ = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
    connect(changes_.get(), &QSocketNotifier::activated, this, &Connection::deliverChanges);
}

// The notifier may be the one whose signal runs now: it goes once that is over, and it
// watches nothing from now on (the socket may be closed already).
void Connection::dropChangesNotifier()
{
    if (!changes_)
        return;
    changes_->setEnabled(false);
    changes_.release()->deleteLater();
}

// A restart of the server makes the listener's socket readable at once: the program
// learns of the broken link while the clerk does nothing.
void Connection::deliverChanges()
{
    if (!engine_)
        return;
    const std::vector<ChangeNotice> notices = engine_->takeChanges();
    if (!engine_->listening()) {
        dropChangesNotifier();
        listenForChanges();
    }
    if (!notices.empty())
        emit changedElsewhere(QList<ChangeNotice>(notices.begin(), notices.end()));
}

// Heard from the engine inside the statement that found the link broken; the signal goes
// out from the event loop, after that statement's error has reached its caller.
void Connection::linkBroke()
{
    if (linkDown_)
        return;
    linkDown_ = true;
    dropChangesNotifier();
    restorePause_ = firstRestorePauseMs;
    restoreTimer_.start(restorePause_);
    QMetaObject::invokeMethod(this, &Connection::linkLost, Qt::QueuedConnection);
}

void Connection::tryRestoring()
{
    if (engine_ && linkDown_)
        engine_->restoreLink([this](bool restored) { restoreEnded(restored); });
}

void Connection::restoreEnded(bool restored)
{
    if (!restored) {
        restorePause_ = qMin(restorePause_ * 3 / 2, longestRestorePauseMs);
        restoreTimer_.start(restorePause_);
        return;
    }
    linkDown_ = false;
    listenForChanges();
    emit linkRestored();
}

sqlite3 *Connection::handle() const
{
    const auto *file = dynamic_cast<const SqliteEngine *>(engine_.get());
    return file ? file->handle() : nullptr;
}

Engine &Connection::requireEngine() const
{
    if (!engine_)
        throw SqlError(QStringLiteral("Нет соединения с базой данных."));
    return *engine_;
}

void Connection::execute(const QString &sql)
{
    requireEngine().execute(sql);
}

void Connection::beginWrite()
{
    requireEngine().beginWrite();
}

void Connection::commit()
{
    requireEngine().commit();
}

Engine::CommitOutcome Connection::commitOutcome(quint64 ticket)
{
    return engine_ ? engine_->commitOutcome(ticket) : Engine::CommitOutcome::Unknown;
}

bool Connection::inTransaction() const
{
    return engine_ && engine_->inTransaction();
}

qint64 Connection::lastInsertRowId() const
{
    return engine_ ? engine_->lastInsertRowId() : 0;
}

int Connection::changes() const
{
    return engine_ ? engine_->changes() : 0;
}

void Connection::setStatementParams(const QVariantMap &params)
{
    if (engine_)
        engine_->setStatementParams(params);
}

const QVariantMap &Connection::statementParams() const
{
    static const QVariantMap none;
    return engine_ ? engine_->statementParams() : none;
}
