#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <libpq-fe.h>

#include <memory>

class QSocketNotifier;

// A connection to the server made without holding the program up: libpq's steps
// (PQconnectPoll) run from the event loop as its socket becomes ready, within the
// address's connect_timeout. The engine connects again this way after the link broke, so
// the lists, an open dialog and what is typed in it stay usable while the server is away
// (a server whose machine is down makes a blocking connect wait its whole time-out).
class PgBackgroundConnect : public QObject
{
    Q_OBJECT

public:
    // Starts connecting; finished() follows from the event loop, never from here.
    PgBackgroundConnect(const QString &address, const QString &password);
    ~PgBackgroundConnect() override;

    // The connection, once finished(true) came; the caller finishes it.
    PGconn *take();

signals:
    void finished(bool connected);

private:
    void step();
    void watch(PostgresPollingStatusType polling);
    void end(bool connected);

    PGconn *conn_ = nullptr;
    int socket_ = -1;
    std::unique_ptr<QSocketNotifier> reading_;
    std::unique_ptr<QSocketNotifier> writing_;
    QTimer deadline_;
    bool ended_ = false;
};
