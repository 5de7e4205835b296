#include "Connection.h"

#include "DatabaseFileCheck.h"
#include "DateSerial.h"
#include "SqlError.h"
#include "SqlFunctions.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>

namespace {

constexpr int busyTimeoutMs = DatabaseFileCheck::busyTimeoutMs;

} // namespace

Connection::Connection(QObject *parent) : QObject(parent) {}

Connection::~Connection()
{
    close();
}

void Connection::open(const QString &path)
{
    close();
    const QFileInfo file(path);
    if (!file.isFile())
        throw SqlError(QStringLiteral("Файл базы данных не найден:\n%1").arg(path));

    // SQLITE_OPEN_CREATE is left out on purpose: opening never makes a file. A connection
    // serves one thread at a time (the program's copies and checks open their own), so
    // the engine need not lock it around every call (NOMUTEX: about 7 % of reading a list).
    const int rc = sqlite3_open_v2(QFile::encodeName(file.absoluteFilePath()).constData(), &db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString reason = QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        close();
        throw SqlError(QStringLiteral("Не удалось открыть базу данных:\n%1\n%2").arg(path, reason));
    }
    try {
        sqlite3_busy_timeout(db_, busyTimeoutMs);
        checkProgramDatabase();
        // Recursive triggers make a REPLACE fire the delete triggers of the row it
        // replaces, so that the kept totals follow it.
        execute(QStringLiteral("PRAGMA foreign_keys = ON; PRAGMA recursive_triggers = ON"));
        sizeCaches(file.size());
        registerFunctions();
    } catch (...) {
        close();
        throw;
    }
    path_ = path;
}

// A page cache of 64 MB and the file mapped into memory (room to grow to twice its size,
// at most 1 GB) spare the page reads from the kernel that took about 40 % of opening the
// card list of a large store; sorting in memory spares the temporary files of a list
// sorted by a title.
void Connection::sizeCaches(qint64 fileSize)
{
    constexpr qint64 megabyte = 1024 * 1024;
    const qint64 mapped = std::clamp(2 * fileSize, 64 * megabyte, 1024 * megabyte);
    execute(QStringLiteral("PRAGMA cache_size = -65536; PRAGMA mmap_size = %1; PRAGMA temp_store = MEMORY").arg(mapped));
}

void Connection::close()
{
    if (db_) {
        emit aboutToClose();
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    path_.clear();
}

void Connection::execute(const QString &sql)
{
    if (!db_)
        throw SqlError(QStringLiteral("Нет соединения с базой данных."));
    if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw SqlError::fromEngine(db_, EngineRefusal::actionOf(sql));
}

bool Connection::inTransaction() const
{
    return db_ && !sqlite3_get_autocommit(db_);
}

qint64 Connection::lastInsertRowId() const
{
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

// A file that cannot be read says why: held by another program, a read error, or no
// database at all; each has its own message.
void Connection::checkProgramDatabase()
{
    sqlite3_stmt *statement = nullptr;
    const char *sql = "SELECT count(*) FROM sqlite_master";
    int rc = sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    const QString fileName = QString::fromUtf8(sqlite3_db_filename(db_, "main"));
    if (rc != SQLITE_ROW)
        throw SqlError(DatabaseFileCheck::engineProblem(sqlite3_extended_errcode(db_), fileName,
                                                        QString::fromUtf8(sqlite3_errmsg(db_)))
                           .message);

    const QString missing = DatabaseFileCheck::missingProgramTable(db_);
    if (!missing.isEmpty())
        throw SqlError(QStringLiteral("В файле нет таблиц программы (нет таблицы %1):\n%2").arg(missing, fileName));

    sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &statement, nullptr);
    const int version = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : 0;
    sqlite3_finalize(statement);
    if (version > schemaVersion)
        throw SqlError(QStringLiteral("База данных сделана более новой версией программы (версия схемы %1, "
                                      "эта программа знает версию %2).\nОткройте её новой версией программы.")
                           .arg(version)
                           .arg(schemaVersion));
    if (version < schemaVersion)
        throw SqlError(QStringLiteral("База данных старой версии (версия схемы %1) не обновлена "
                                      "до версии %2 этой программы.")
                           .arg(version)
                           .arg(schemaVersion));
}

void Connection::registerFunctions()
{
    SqlFunctions::registerAll(db_, this);
}
