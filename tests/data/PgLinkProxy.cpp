/*
 * Relays PostgreSQL connections between a program and the server over Unix sockets, and breaks a
 * link around a COMMIT when the test has asked for it. The constructor opens the listening socket
 * and starts one thread, whose serve loop owns all the links. Server bytes pass through as they
 * come, but the program's bytes are cut into whole protocol messages so that a COMMIT can be
 * recognised before it is forwarded. The test arms a cut through armed_, and the thread reports it
 * through cutDone_.
 */
#include "PgLinkProxy.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <list>
#include <vector>

namespace {

// Gives a listening or a connected socket, or -1 on failure; the caller owns and closes the
// descriptor.
int unixSocket(const QString &path, bool listen)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = path.toLocal8Bit();
    // An equal length is refused too, to leave room for the closing zero: in a 108-byte sun_path,
    // 107 bytes fit.
    if (size_t(name.size()) >= sizeof address.sun_path) {
        ::close(fd);
        return -1;
    }
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const auto *generic = reinterpret_cast<const sockaddr *>(&address);
    const bool ok = listen ? ::bind(fd, generic, sizeof address) == 0 && ::listen(fd, 16) == 0
                           : ::connect(fd, generic, sizeof address) == 0;
    if (!ok) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool sendAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error return instead of a SIGPIPE that would end the test process.
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= size_t(sent);
    }
    return true;
}

// The length of the protocol's message at the start of buffer (its type byte first unless
// it is the start-up message); 0 while it is not whole.
size_t wholeMessage(const QByteArray &buffer, bool startup)
{
    const size_t header = startup ? 4 : 5;
    if (size_t(buffer.size()) < header)
        return 0;
    const auto *bytes = reinterpret_cast<const unsigned char *>(buffer.constData()) + (startup ? 0 : 1);
    // The length is big-endian and counts its own four bytes but not the type byte. A query
    // "COMMIT" has 4 + 6 + 1 (closing zero) = 11 here, so the whole message is 12 bytes.
    const size_t length = (size_t(bytes[0]) << 24) | (size_t(bytes[1]) << 16) | (size_t(bytes[2]) << 8) | bytes[3];
    const size_t total = length + (startup ? 0 : 1);
    return size_t(buffer.size()) >= total ? total : 0;
}

// The server's answer to a query ends with ReadyForQuery ('Z'): by then it has committed.
bool answerEnded(QByteArray answer)
{
    // Steps from message to message in its own copy, so a 'Z' inside another message's text is not
    // taken for the end.
    while (const size_t size = wholeMessage(answer, false)) {
        if (answer[0] == 'Z')
            return true;
        answer.remove(0, qsizetype(size));
    }
    return false;
}

} // namespace

// One program connection and its server connection. There is no destructor, so descriptors must be
// closed through the two methods; -1 marks a closed side.
struct PgLinkProxy::Link
{
    int program = -1;
    int server = -1;
    bool startup = true;
    QByteArray fromProgram;
    // After a commit relayed under AfterCommit: the server's answer is held back until it
    // is whole, and then the link is broken without it.
    bool holdingAnswer = false;
    QByteArray answer;

    void closeProgram()
    {
        if (program >= 0)
            ::close(program);
        program = -1;
    }
    void closeServer()
    {
        if (server >= 0)
            ::close(server);
        server = -1;
    }
};

PgLinkProxy::PgLinkProxy(const QString &serverFolder)
    : folder_(QStringLiteral("/tmp/velmar-link-%1").arg(QCoreApplication::applicationPid())),
      serverSocket_(QDir(serverFolder).filePath(QStringLiteral(".s.PGSQL.5432")))
{
    QDir().mkpath(folder_);
    // libpq derives this file name from the socket folder and the port. A file left under that
    // name would make bind fail, so it is unlinked first.
    const QString socketPath = QDir(folder_).filePath(QStringLiteral(".s.PGSQL.5432"));
    ::unlink(socketPath.toLocal8Bit().constData());
    // Listening begins before the thread starts, so a program may connect as soon as the
    // constructor returns; the connection waits in the queue.
    listening_ = unixSocket(socketPath, true);
    int pipe[2];
    if (listening_ < 0 || ::pipe(pipe) != 0) {
        error_ = QStringLiteral("the relay's socket %1 could not be made").arg(socketPath);
        return;
    }
    wakeRead_ = pipe[0];
    wakeWrite_ = pipe[1];
    thread_ = std::make_unique<std::thread>([this] { serve(); });
}

PgLinkProxy::~PgLinkProxy()
{
    // The flag is set before the wake-up, so the woken loop sees it. The descriptors are closed
    // only after the join, because the thread polls them until then.
    stopping_ = true;
    wake();
    if (thread_)
        thread_->join();
    for (int fd : {listening_, wakeRead_, wakeWrite_}) {
        if (fd >= 0)
            ::close(fd);
    }
    QDir(folder_).removeRecursively();
}

QString PgLinkProxy::address(const QString &database, const QString &user) const
{
    // The URI names no host before the path; the host parameter carries the socket folder instead.
    return QStringLiteral("postgresql:///%1?host=%2&user=%3").arg(database, folder_, user);
}

void PgLinkProxy::cutAtNextCommit(Cut cut)
{
    // Cleared before arming: the other way round, a cut made at once by the thread could be wiped
    // out.
    cutDone_ = false;
    armed_ = int(cut);
    wake();
}

void PgLinkProxy::wake()
{
    if (wakeWrite_ >= 0)
        (void)!::write(wakeWrite_, "x", 1);
}

// One thread relays every link with poll(); the links are few and the messages small.
void PgLinkProxy::serve()
{
    std::list<Link> links;
    char chunk[65536];
    while (!stopping_) {
        // Rebuilt each round: slots 0 and 1 are the listener and the wake pipe, and link n (from
        // 0) has 2 + 2n and 3 + 2n. poll ignores the -1 of a closed side.
        std::vector<pollfd> watched{{listening_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        for (const Link &link : links) {
            watched.push_back({link.program, POLLIN, 0});
            watched.push_back({link.server, POLLIN, 0});
        }
        if (::poll(watched.data(), nfds_t(watched.size()), 1000) < 0)
            continue;
        if (watched[1].revents)
            (void)!::read(wakeRead_, chunk, sizeof chunk);
        if (watched[0].revents & POLLIN) {
            const int program = ::accept(listening_, nullptr, nullptr);
            const int server = program >= 0 ? unixSocket(serverSocket_, false) : -1;
            if (server >= 0) {
                Link link;
                link.program = program;
                link.server = server;
                links.push_back(std::move(link));
            }
            else if (program >= 0)
                ::close(program);
        }
        size_t index = 2;
        for (Link &link : links) {
            // A link accepted in this round has no slots yet, so it counts as quiet until the next
            // poll.
            const short fromProgram = index < watched.size() && watched[index].fd == link.program ? watched[index].revents : 0;
            const short fromServer = index + 1 < watched.size() && watched[index + 1].fd == link.server
                                       ? watched[index + 1].revents
                                       : 0;
            // Advanced before any work, since the continue below would otherwise leave the later
            // links with the wrong slots.
            index += 2;
            if (fromServer && link.server >= 0) {
                const ssize_t got = ::recv(link.server, chunk, sizeof chunk, 0);
                if (got <= 0) {
                    link.closeServer();
                    link.closeProgram();
                } else if (link.holdingAnswer) {
                    link.answer.append(chunk, got);
                    if (answerEnded(link.answer)) {
                        cutDone_ = true; // before the program can see the link broken
                        link.closeProgram();
                        link.closeServer();
                    }
                } else if (link.program >= 0 && !sendAll(link.program, chunk, size_t(got))) {
                    link.closeProgram();
                    link.closeServer();
                }
            }
            if (fromProgram && link.program >= 0) {
                const ssize_t got = ::recv(link.program, chunk, sizeof chunk, 0);
                if (got <= 0) {
                    link.closeProgram();
                    link.closeServer();
                    continue;
                }
                link.fromProgram.append(chunk, got);
                // One read may hold several messages or part of one; an unfinished rest stays in
                // fromProgram.
                while (const size_t size = wholeMessage(link.fromProgram, link.startup)) {
                    const QByteArray message = link.fromProgram.left(qsizetype(size));
                    link.fromProgram.remove(0, qsizetype(size));
                    // The text starts after the type byte and four length bytes. It must be COMMIT
                    // alone, in any case and with outer spaces allowed; "COMMIT;" does not match.
                    const bool commit = !link.startup && message[0] == 'Q'
                                     && QByteArray(message.constData() + 5).trimmed().toUpper() == "COMMIT";
                    link.startup = false;
                    // Only a commit takes the armed cut, and taking it disarms it, so one call
                    // cuts one commit.
                    const int cut = commit ? armed_.exchange(-1) : -1;
                    if (cut == int(Cut::AfterCommit)) {
                        // The message is still sent below, so the server does commit.
                        link.holdingAnswer = true;
                    } else if (cut == int(Cut::BeforeCommit)) {
                        // The COMMIT is dropped, and the server rolls back the open transaction
                        // when it finds its connection closed.
                        cutDone_ = true;
                        link.closeProgram();
                        link.closeServer();
                        break;
                    } else if (cut == int(Cut::BeforeCommitServerLeftOpen)) {
                        // The server is not told of the break, so its transaction stays open with
                        // its locks. The link stays listed, and whatever the server still sends is
                        // read and discarded.
                        cutDone_ = true;
                        link.closeProgram();
                        break;
                    }
                    if (link.server >= 0 && !sendAll(link.server, message.constData(), size_t(size))) {
                        link.closeServer();
                        link.closeProgram();
                        break;
                    }
                }
            }
        }
        // A server side left open lives until the server ends its process.
        links.remove_if([](const Link &link) { return link.program < 0 && link.server < 0; });
    }
    // On stopping, this also closes the server sides that a cut left open.
    for (Link &link : links) {
        link.closeProgram();
        link.closeServer();
    }
}
