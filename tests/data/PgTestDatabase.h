#pragma once

#include <QString>

// A database of its own on the tests' PostgreSQL server (VELMAR_TEST_PG, set by CTest
// for the tests that need the server), made empty for one test process and dropped
// when it goes.
class PgTestDatabase
{
public:
    PgTestDatabase();
    ~PgTestDatabase();
    PgTestDatabase(const PgTestDatabase &) = delete;
    PgTestDatabase &operator=(const PgTestDatabase &) = delete;

    // Empty when the server is not there; why in error().
    QString address() const { return address_; }
    QString error() const { return error_; }

    // Runs SQL on the server's maintenance database; false with error() set on failure.
    bool runOnServer(const QString &sql);

private:
    QString server_;
    QString name_;
    QString address_;
    QString error_;
};
