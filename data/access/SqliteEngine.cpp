#include "SqliteEngine.h"

#include "DatabaseFileCheck.h"
#include "MessageDetails.h"
#include "SqlError.h"
#include "SqlFunctions.h"
#include "SqliteBulkLoad.h"
#include "SqliteBusyWait.h"
#include "SqliteStatement.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>

SqliteEngine::SqliteEngine(const QString &path, int schemaVersion)
{
    open(path);
    try {
        SqliteBusyWait::install(db_);
        checkProgramDatabase(schemaVersion);
        SqliteBusyWait::finished();
        // Recursive triggers make a REPLACE fire the delete triggers of the row it
        // replaces, so that the kept totals follow it.
        execute(QStringLiteral("PRAGMA foreign_keys = ON; PRAGMA recursive_triggers = ON"));
        sizeCaches(QFileInfo(path).size());
        SqlFunctions::registerAll(db_, &statementParams_);
    } catch (...) {
        SqliteBusyWait::finished();
        sqlite3_close_v2(db_);
        throw;
    }
}

SqliteEngine::~SqliteEngine()
{
    // Statements still prepared keep the file open until they are finalized.
    sqlite3_close_v2(db_);
}

void SqliteEngine::open(const QString &path)
{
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
        sqlite3_close_v2(db_);
        throw SqlError(MessageDetails::joined(QStringLiteral("Не удалось открыть базу данных:\n%1\n"
                                                             "Проверьте, что файл и его папка доступны.")
                                                  .arg(path),
                                              reason));
    }
}

// A page cache of 64 MB and the file mapped into memory (room to grow to twice its size,
// at most 1 GB) spare the page reads from the kernel that took about 40 % of opening the
// card list of a large store; sorting in memory spares the temporary files of a list
// sorted by a title.
void SqliteEngine::sizeCaches(qint64 fileSize)
{
    constexpr qint64 megabyte = 1024 * 1024;
    const qint64 mapped = std::clamp(2 * fileSize, 64 * megabyte, 1024 * megabyte);
    execute(QStringLiteral("PRAGMA cache_size = -65536; PRAGMA mmap_size = %1; PRAGMA temp_store = MEMORY").arg(mapped));
}

// A file that cannot be read says why: held by another program, a read error, or no
// database at all; each has its own message.
void SqliteEngine::checkProgramDatabase(int schemaVersion)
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
    checkSchemaVersion(version, schemaVersion);
}

std::unique_ptr<EngineStatement> SqliteEngine::prepare(const QString &sql)
{
    return std::make_unique<SqliteStatement>(db_, sql);
}

void SqliteEngine::execute(const QString &sql)
{
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    SqliteBusyWait::finished();
    if (rc != SQLITE_OK)
        throw error(db_, EngineRefusal::actionOf(sql));
}

// The write lock at once, so that what the save reads stays true until it writes.
void SqliteEngine::beginWrite()
{
    execute(QStringLiteral("BEGIN IMMEDIATE"));
}

bool SqliteEngine::inTransaction() const
{
    return !sqlite3_get_autocommit(db_);
}

qint64 SqliteEngine::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(db_);
}

int SqliteEngine::changes() const
{
    return sqlite3_changes(db_);
}

std::optional<Engine::Source> SqliteEngine::source(const QString &name)
{
    SqliteStatement kind(db_, QStringLiteral("SELECT type, name FROM sqlite_master "
                                             "WHERE type IN ('table', 'view') AND name = ?1 COLLATE NOCASE"));
    kind.bind(1, name);
    if (!kind.step())
        return std::nullopt;
    Source source;
    source.isView = kind.value(0).toString() == QLatin1String("view");
    source.name = kind.value(1).toString();

    SqliteStatement columns(db_, QStringLiteral("SELECT name FROM pragma_table_info(?1)"));
    columns.bind(1, source.name);
    while (columns.step())
        source.columns << columns.value(0).toString();
    return source;
}

QString SqliteEngine::rowIdColumn() const
{
    return QStringLiteral("rowid");
}

QString SqliteEngine::sameValue(const QString &column, const QString &marker) const
{
    return column + QStringLiteral(" IS ") + marker;
}

SqlError SqliteEngine::error(sqlite3 *db, EngineRefusal::Action action)
{
    return SqlError(refusalOf(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db))), action);
}

EngineRefusal::Refusal SqliteEngine::refusalOf(int extendedCode, const QString &engineText)
{
    using Kind = EngineRefusal::Kind;
    EngineRefusal::Refusal refusal{Kind::Other, QString(), engineText};
    switch (extendedCode & 0xff) {
    case SQLITE_CONSTRAINT:
        refusal.detail = engineText.section(QLatin1Char(':'), 1).trimmed();
        switch (extendedCode) {
        case SQLITE_CONSTRAINT_FOREIGNKEY:
            refusal.kind = Kind::ForeignKey;
            break;
        case SQLITE_CONSTRAINT_CHECK:
            refusal.kind = Kind::Check;
            break;
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
            refusal.kind = Kind::Unique;
            break;
        case SQLITE_CONSTRAINT_DATATYPE:
            refusal.kind = Kind::Datatype;
            break;
        case SQLITE_CONSTRAINT_NOTNULL:
            refusal.kind = Kind::NotNull;
            break;
        default:
            refusal.kind = Kind::Constraint;
        }
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        refusal.kind = Kind::Busy;
        break;
    case SQLITE_READONLY:
        refusal.kind = Kind::ReadOnly;
        break;
    case SQLITE_IOERR:
        refusal.kind = Kind::IoError;
        break;
    case SQLITE_FULL:
        refusal.kind = Kind::Full;
        break;
    case SQLITE_CORRUPT:
        refusal.kind = Kind::Corrupt;
        break;
    case SQLITE_NOTADB:
        refusal.kind = Kind::NotADatabase;
        break;
    case SQLITE_CANTOPEN:
        refusal.kind = Kind::CantOpen;
        break;
    case SQLITE_TOOBIG:
        refusal.kind = Kind::TooBig;
        break;
    case SQLITE_MISMATCH:
        refusal.kind = Kind::Mismatch;
        break;
    default:
        break;
    }
    return refusal;
}

std::unique_ptr<EngineBulkLoad> SqliteEngine::bulkLoad(const QString &table, const QStringList &columns)
{
    return std::make_unique<SqliteBulkLoad>(*this, table, columns);
}
