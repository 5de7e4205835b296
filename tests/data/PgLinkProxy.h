#pragma once

#include <QString>

#include <atomic>
#include <memory>
#include <thread>

// A relay between the program and a test server's Unix socket that breaks the link where
// a test wants it broken: at the program's next COMMIT, after the server has committed
// (its answer lost on the way), or before the commit reaches the server, with the server's
// side of the link closed or left open (the server then keeps the transaction until its
// process is ended, as when the network, not the server, failed). The program connects to
// address() as to the server; a link made after a cut is relayed as before.
class PgLinkProxy
{
public:
    enum class Cut { AfterCommit, BeforeCommit, BeforeCommitServerLeftOpen };

    // Relays to the server whose socket is in serverFolder; error() says why not.
    explicit PgLinkProxy(const QString &serverFolder);
    ~PgLinkProxy();
    PgLinkProxy(const PgLinkProxy &) = delete;
    PgLinkProxy &operator=(const PgLinkProxy &) = delete;

    QString error() const { return error_; }
    QString address(const QString &database, const QString &user = QStringLiteral("velmar")) const;

    // The next COMMIT that a relayed link carries breaks it so.
    void cutAtNextCommit(Cut cut);
    // True once the armed cut has happened.
    bool cutDone() const { return cutDone_; }

private:
    struct Link;
    void serve();
    void wake();

    QString folder_;
    QString serverSocket_;
    QString error_;
    int listening_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::atomic<int> armed_{-1};
    std::atomic<bool> cutDone_{false};
    std::atomic<bool> stopping_{false};
    std::unique_ptr<std::thread> thread_;
};
