#include "Connection.h"

#include "PgAddress.h"
#include "PgEngine.h"
#include "SqlError.h"
#include "SqliteEngine.h"

#include <QSocketNotifier>

Connection::Connection(QObject *parent) : QObject(parent) {}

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
        changes_.reset();
        engine_.reset();
    }
    path_.clear();
}

void Connection::listenForChanges()
{
    const int socket = engine_->listenForChanges();
    if (socket < 0)
        return;
    changes_ = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
    connect(changes_.get(), &QSocketNotifier::activated, this, &Connection::deliverChanges);
}

void Connection::deliverChanges()
{
    if (!engine_)
        return;
    const std::vector<ChangeNotice> notices = engine_->takeChanges();
    if (!notices.empty())
        emit changedElsewhere(QList<ChangeNotice>(notices.begin(), notices.end()));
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
