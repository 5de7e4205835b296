/*
 * Builds small program databases and then reads, hashes or spoils them for tests. The functions
 * share no state: each opens the file by path and closes it before returning, so calls can follow
 * one another in any order once the file exists.
 */
#include "StoreFiles.h"

#include "DatabaseFactory.h"
#include "SqliteHandle.h"

#include <QCryptographicHash>
#include <QFile>

#include <sqlite3.h>

#include <stdexcept>

namespace StoreFiles {

void makeStore(const QString &path, int cities)
{
    DatabaseFactory::createEmpty(path);
    SqliteHandle db(path, false);
    // The recursion starts with row 1, so cities must be at least 1. arg() fills the
    // lowest-numbered marker, %1, and leaves %08d to SQLite's printf.
    db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO Gorod (ID, Name) SELECT i, printf('ГОРОД %08d', i) FROM n")
                .arg(cities));
}

int cities(const QString &path)
{
    SqliteHandle db(path, false);
    sqlite3_stmt *statement = db.prepare(QStringLiteral("SELECT count(*) FROM Gorod"));
    const int count = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
    sqlite3_finalize(statement);
    return count;
}

QByteArray checksum(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

void damage(const QString &path)
{
    qint64 page = 0;
    qint64 pageSize = 0;
    {
        // The block closes the database before its bytes are changed behind SQLite's back.
        SqliteHandle db(path, false);
        sqlite3_stmt *statement = db.prepare(QStringLiteral(
            "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master WHERE name = 'Gorod'"));
        if (sqlite3_step(statement) == SQLITE_ROW) {
            page = sqlite3_column_int64(statement, 0);
            pageSize = sqlite3_column_int64(statement, 1);
        }
        sqlite3_finalize(statement);
    }
    QFile file(path);
    if (page == 0 || !file.open(QIODevice::ReadWrite))
        throw std::runtime_error("cannot damage the file");
    // Pages count from 1, so with pages of 4096 bytes page 2 is written from offset 4104.
    file.seek((page - 1) * pageSize + 8); // past the page header: the cell pointers
    file.write(QByteArray(64, '\x5a'));
}

void damageSchema(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        throw std::runtime_error("cannot damage the file");
    // The first 100 bytes stay intact, so the file still looks like an SQLite database until its
    // schema is read.
    file.seek(100); // the file header's end: the schema table's page header
    file.write(QByteArray(12, '\x5a'));
}

void setVersion(const QString &path, int version)
{
    SqliteHandle db(path, false);
    db.exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

} // namespace StoreFiles
