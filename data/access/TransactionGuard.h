#pragma once

#include <QByteArray>

class Connection;

// A save that writes several statements runs inside one guard: it commits when the
// scope ends normally and rolls back when an exception leaves the scope. The outermost
// guard starts a write transaction (on the file engine it takes the write lock at once,
// BEGIN IMMEDIATE), so what it reads stays true until it writes; a guard inside another
// one is a savepoint of it.
class TransactionGuard
{
public:
    explicit TransactionGuard(Connection &connection);
    // Commits (and may throw SqlError) unless an exception is on its way out.
    ~TransactionGuard() noexcept(false);
    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;

    // Ends the transaction now; the destructor then does nothing. A commit that a broken
    // link cut off throws a Disconnected refusal with its commitTicket (Engine::commit).
    void commit();
    void rollback();

private:
    Connection &connection_;
    QByteArray savepoint_; // empty for the outermost guard
    int uncaughtAtStart_;
    bool finished_ = false;
};
