/*
 * Holds the parts engines share: a serial number, the lost-link callback, the schema version
 * check, and defaults for an engine whose commit is a plain statement.
 */
#include "Engine.h"

#include "SqlError.h"

#include <atomic>

namespace {
// Atomic, so engines made on different threads still get different numbers; the first gets 1.
std::atomic<quint64> engineSerials{0};
}

Engine::Engine() : serial_(++engineSerials) {}

Engine::~Engine() = default;

void Engine::commit()
{
    execute(QStringLiteral("COMMIT"));
}

Engine::CommitOutcome Engine::commitOutcome(quint64)
{
    return CommitOutcome::Unknown;
}

void Engine::restoreLink(std::function<void(bool restored)> done)
{
    done(true);
}

void Engine::reportLinkLost()
{
    if (linkLostHandler_)
        linkLostHandler_();
}

// Returns only when the versions are equal; a newer and an older database are refused with
// different advice.
void Engine::checkSchemaVersion(int found, int expected)
{
    if (found > expected)
        throw SqlError(QStringLiteral("База данных сделана более новой версией программы (версия схемы %1, "
                                      "эта программа знает версию %2).\nОткройте её новой версией программы.")
                           .arg(found)
                           .arg(expected));
    if (found < expected)
        throw SqlError(QStringLiteral("База данных старой версии (версия схемы %1) не обновлена "
                                      "до версии %2 этой программы.")
                           .arg(found)
                           .arg(expected));
}
