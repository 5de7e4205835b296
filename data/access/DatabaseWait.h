#pragma once

#include <QElapsedTimer>

#include <functional>

// One wait of the program for its database: for a file that another connection holds
// (the file engine's busy handler), or for a server's answer to a statement (another
// workstation's lock, or a long statement). A wait that runs past noticeAfterMs is told to
// the listener that the program registers at its start (it shows the wait cursor; this
// layer knows no windows): once when it passes that mark, and once when it ends. Another
// workstation's lock is waited for at most lockLimitMs; the statement is then refused as
// busy, so a till never freezes without a word.
class DatabaseWait
{
public:
    // The longest wait for a lock of another connection: the file's busy handler gives up
    // after it, and every server session has it as its lock_timeout.
    static constexpr int lockLimitMs = 5000;
    // How long a wait runs before it is told.
    static constexpr int noticeAfterMs = 500;

    // Called with true when a wait has run noticeAfterMs and with false when that wait
    // ends, on the thread that waits. An empty listener hears nothing.
    using Listener = std::function<void(bool waiting)>;
    static void setListener(Listener listener);

    DatabaseWait();
    // Tells the end of the wait when its start was told.
    ~DatabaseWait();
    DatabaseWait(const DatabaseWait &) = delete;
    DatabaseWait &operator=(const DatabaseWait &) = delete;

    // The wait goes on: tells its start once it has run noticeAfterMs.
    void goingOn();
    qint64 elapsedMs() const { return clock_.elapsed(); }
    // How long the waiter may sleep before goingOn() has something to tell; 0 once told.
    int msUntilNotice() const;

private:
    static void tell(bool waiting);

    QElapsedTimer clock_;
    bool told_ = false;
};
