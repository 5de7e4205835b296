#pragma once

#include "SqlError.h"

// A connection to a server that failed, with why in a form the choice of database can act
// on: ask for a password, or say what is wrong in the clerk's words.
class PgConnectError : public SqlError
{
public:
    enum class Reason {
        Unreachable,    // no server answered at the address (or not in time)
        PasswordNeeded, // the server asks for a password and none was given or in ~/.pgpass
        WrongPassword,  // the server did not take the user's name and password
        NoDatabase,     // the server has no database of that name
        Refused,        // the server (or the encryption) refused for another reason
    };

    PgConnectError(Reason reason, const QString &message);

    Reason reason() const { return reason_; }

private:
    Reason reason_;
};
