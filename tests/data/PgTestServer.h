#pragma once

#include <QString>

// A PostgreSQL server of one test program's own (scripts/pg-test-server.sh), for the tests
// that stop and restart a server under a connected program, which the server all the
// tests share cannot be. Made in a folder of its own under /tmp (a socket's path stays
// short), started at once, stopped and removed when the object goes (or by the next one,
// when its test program died without stopping it). While it lives,
// VELMAR_TEST_PG names it, so that PgTestDatabase and the fixtures keep their stores there.
class PgTestServer
{
public:
    PgTestServer();
    ~PgTestServer();
    PgTestServer(const PgTestServer &) = delete;
    PgTestServer &operator=(const PgTestServer &) = delete;

    // Empty when the server started; why not otherwise.
    QString error() const { return error_; }
    QString folder() const { return folder_; }
    // postgresql:///database?host=<folder>&user=user
    QString address(const QString &database = QStringLiteral("postgres"),
                    const QString &user = QStringLiteral("velmar")) const;

    // As the server's administrator: every session ended, the server started again
    // (pg_ctl restart -m fast); stopped until resumed. False with error() set on failure.
    bool restart();
    bool halt();
    bool resume();

private:
    bool run(const QString &action);

    QString folder_;
    QString error_;
    QByteArray previousAddress_;
};
