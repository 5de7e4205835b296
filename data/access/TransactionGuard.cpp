/*
 * Turns a scope into a transaction, or into a savepoint when the connection already has one open.
 * The constructor makes that choice and savepoint_ carries it to commit() and rollback().
 * finished_ keeps an ended guard from ending again, so the destructor does nothing after an
 * explicit call.
 */
#include "TransactionGuard.h"

#include "Connection.h"
#include "SqlError.h"

#include <exception>

namespace {
int savepointCounter = 0;
}

TransactionGuard::TransactionGuard(Connection &connection)
    : connection_(connection), uncaughtAtStart_(std::uncaught_exceptions())
{
    if (connection_.inTransaction()) {
        savepoint_ = "velmar_" + QByteArray::number(++savepointCounter);
        connection_.execute(QString::fromLatin1("SAVEPOINT " + savepoint_));
    } else {
        connection_.beginWrite();
    }
}

TransactionGuard::~TransactionGuard() noexcept(false)
{
    if (finished_)
        return;
    // A guard made during unwinding may start at 1, so only a count above its own start means that
    // this scope failed.
    if (std::uncaught_exceptions() > uncaughtAtStart_)
        rollback();
    else
        commit();
}

void TransactionGuard::commit()
{
    if (finished_)
        return;
    finished_ = true;
    try {
        if (savepoint_.isEmpty())
            connection_.commit();
        else
            connection_.execute(QString::fromLatin1("RELEASE " + savepoint_));
    } catch (const SqlError &) {
        finished_ = false;
        rollback();
        throw;
    }
}

void TransactionGuard::rollback()
{
    if (finished_)
        return;
    finished_ = true;
    // Rolling back after a failure must not throw over the failure itself.
    try {
        if (savepoint_.isEmpty()) {
            if (connection_.inTransaction())
                connection_.execute(QStringLiteral("ROLLBACK"));
        } else {
            // ROLLBACK TO undoes the work but leaves the savepoint open, so RELEASE has to follow.
            connection_.execute(QString::fromLatin1("ROLLBACK TO " + savepoint_ + "; RELEASE " + savepoint_));
        }
    } catch (const SqlError &) {
    }
}
