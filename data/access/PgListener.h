#pragma once

#include "ChangeNotice.h"

#include <QString>

#include <vector>

typedef struct pg_conn PGconn;

// A second connection of a workstation to the server that only listens (LISTEN
// velmar_change) for the notices that the schema's triggers send when a save commits.
// Being idle between notices, its socket becomes readable exactly when one comes, which
// the connection of the program watches. Notices of the workstation's own saves (sent
// by the server process of its main connection) are left out.
class PgListener
{
public:
    // Connects; a listener that cannot connect is closed (socket() < 0), never an error:
    // the lists then learn of other saves only when they are read again.
    PgListener(const QString &address, const QString &password, int ownServerProcess);
    ~PgListener();
    PgListener(const PgListener &) = delete;
    PgListener &operator=(const PgListener &) = delete;

    // -1 once the listener is closed: it could not connect, or its link broke.
    int socket() const;
    // The notices that came since the last call; a broken link closes the listener.
    std::vector<ChangeNotice> take();

    // The notice that a payload of the schema's notify_change() describes.
    static ChangeNotice parse(const QByteArray &payload);

private:
    PGconn *conn_ = nullptr;
    int ownServerProcess_;
};
