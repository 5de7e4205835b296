#pragma once

#include "EngineRefusal.h"

#include <libpq-fe.h>

class SqlError;

// A refusal of the server (its SQLSTATE and diagnostic fields) sorted into the kinds of
// EngineRefusal, with the same details the file engine gives: a check's condition as
// written in the schema, a duplicate's table and columns, so that both engines word a
// refusal the same.
class PgRefusal
{
public:
    // The error of result (or of the connection when result is null); conn reads the
    // catalogue for a check's condition.
    static SqlError error(PGconn *conn, const PGresult *result, EngineRefusal::Action action);
    static EngineRefusal::Refusal refusalOf(PGconn *conn, const PGresult *result);

    // "CHECK ((length(opis) <= 255))" → "length(opis) <= 255"; a range and a yes/no
    // check as the file's schema writes them ("kol BETWEEN -2147483648 AND 2147483647",
    // "flag IN (0, 1)").
    static QString checkCondition(const QString &definition);

private:
    static bool linkLost(PGconn *conn, const QByteArray &state);
    static EngineRefusal::Kind kindOf(const QByteArray &state);
    static QString field(const PGresult *result, int code);
    static QString uniqueColumns(const PGresult *result);
    static QString constraintDefinition(PGconn *conn, const PGresult *result);
    static QString typeRefusal(const QString &engineText);
    // A new connection to conn's database with conn's settings; null when it fails.
    static PGconn *connectionLike(PGconn *conn);
};
