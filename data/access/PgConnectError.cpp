/*
 * Passes the message to SqlError and keeps the reason beside it.
 */
#include "PgConnectError.h"

PgConnectError::PgConnectError(Reason reason, const QString &message) : SqlError(message), reason_(reason) {}
