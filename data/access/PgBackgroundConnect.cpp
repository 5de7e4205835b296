#include "PgBackgroundConnect.h"

#include "PgConnector.h"

#include <QSocketNotifier>

PgBackgroundConnect::PgBackgroundConnect(const QString &address, const QString &password)
    : conn_(PgConnector::start(address, password))
{
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] { end(false); });
    if (!conn_ || PQstatus(conn_) == CONNECTION_BAD) {
        QTimer::singleShot(0, this, [this] { end(false); });
        return;
    }
    if (const int seconds = PgConnector::timeoutSeconds(conn_); seconds > 0)
        deadline_.start(seconds * 1000);
    // libpq's own loop starts as if the last step asked to write.
    watch(PGRES_POLLING_WRITING);
}

PgBackgroundConnect::~PgBackgroundConnect()
{
    reading_.reset();
    writing_.reset();
    if (conn_)
        PQfinish(conn_);
}

PGconn *PgBackgroundConnect::take()
{
    PGconn *conn = conn_;
    conn_ = nullptr;
    return conn;
}

void PgBackgroundConnect::step()
{
    if (ended_)
        return;
    const PostgresPollingStatusType polling = PQconnectPoll(conn_);
    if (polling == PGRES_POLLING_OK)
        end(true);
    else if (polling == PGRES_POLLING_FAILED)
        end(false);
    else
        watch(polling);
}

// libpq may change its socket between steps (another address of the host, a second try
// without encryption): the notifiers follow it.
void PgBackgroundConnect::watch(PostgresPollingStatusType polling)
{
    const int socket = PQsocket(conn_);
    if (socket < 0) {
        QTimer::singleShot(0, this, [this] { end(false); });
        return;
    }
    if (socket != socket_) {
        // The old notifiers may be the ones whose signal runs this step.
        for (std::unique_ptr<QSocketNotifier> *notifier : {&reading_, &writing_}) {
            if (*notifier) {
                (*notifier)->setEnabled(false);
                notifier->release()->deleteLater();
            }
        }
        socket_ = socket;
        reading_ = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
        writing_ = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Write);
        connect(reading_.get(), &QSocketNotifier::activated, this, &PgBackgroundConnect::step);
        connect(writing_.get(), &QSocketNotifier::activated, this, &PgBackgroundConnect::step);
    }
    reading_->setEnabled(polling == PGRES_POLLING_READING);
    writing_->setEnabled(polling == PGRES_POLLING_WRITING);
}

void PgBackgroundConnect::end(bool connected)
{
    if (ended_)
        return;
    ended_ = true;
    deadline_.stop();
    for (QSocketNotifier *notifier : {reading_.get(), writing_.get()}) {
        if (notifier)
            notifier->setEnabled(false);
    }
    if (!connected && conn_) {
        // The notifiers go before the socket they watch is closed.
        if (reading_)
            reading_.release()->deleteLater();
        if (writing_)
            writing_.release()->deleteLater();
        PQfinish(conn_);
        conn_ = nullptr;
    }
    emit finished(connected);
}
