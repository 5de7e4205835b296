#pragma once

#include <QString>

// A right the server refused (SQLSTATE 42501) told in the clerk's words: which right is
// missing, for which role, and who gives it. The rights of the workstations' role on the
// rows are given by the schema's owner (velmar-dbtool --grant-to); the schema is the
// owner's alone to make and change; a database, its owner and the server's settings are
// the server administrator's. A refusal the server words otherwise (another language of
// its messages) names the role alone; the server's own words go to the message's details
// (EngineRefusal).
class PgDenial
{
public:
    // role: the session's role; serverText: the server's primary message.
    static QString explain(const QString &role, const QString &serverText);

private:
    // "table" → "таблицу"; an unknown kind as the server names it.
    static QString objectKind(const QString &kind);
};
