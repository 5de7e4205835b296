#pragma once

#include <QString>

#include <memory>

// A database of its own on the tests' PostgreSQL server (VELMAR_TEST_PG, set by CTest
// for the tests that need the server), made for one test process and dropped when it
// goes: empty, or a new store of the program.
class PgTestDatabase
{
public:
    enum class Content { Empty, ProgramStore };

    explicit PgTestDatabase(Content content = Content::Empty);
    ~PgTestDatabase();
    PgTestDatabase(const PgTestDatabase &) = delete;
    PgTestDatabase &operator=(const PgTestDatabase &) = delete;

    // True in the copy of a test that CTest runs on the server (velmar_add_test ...
    // BOTH_ENGINES sets VELMAR_TEST_ENGINE=server): its fixtures keep their stores there.
    static bool serverChosen();
    // A new store of the program for a fixture: when the server is chosen, a database of
    // its own there (held in server) and its address; else a new file at filePath.
    // Throws std::runtime_error when the server's store cannot be made.
    static QString newStore(std::unique_ptr<PgTestDatabase> &server, const QString &filePath);

    // Empty when the server is not there; why in error().
    QString address() const { return address_; }
    QString error() const { return error_; }

    // Runs SQL on the server's maintenance database, split at each ';' unless told not
    // to; false with error() set on failure.
    bool runOnServer(const QString &sql, bool split = true);

private:
    QString addressOf(const QString &database) const;
    QString storeTemplate();

    QString server_;
    QString name_;
    QString address_;
    QString error_;
};
