/*
 * Decides whether a file can serve as the program's SQLite database and, if not, gives a state and
 * a message in Russian. inspect checks that the file exists, opens it read-only, runs the check of
 * the chosen depth and only then tests write permission, so damage is reported ahead of a
 * read-only file. engineProblem maps SQLite's codes to states. missingProgramTable is a separate
 * question, put to a handle that the caller has already opened.
 */
#include "DatabaseFileCheck.h"

#include "MessageDetails.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Tables without which a file is not one of the program's databases.
const char *const requiredTables[] = {"Card", "Tovar", "Fiz", "Const", "References"};

using State = DatabaseFileCheck::State;

DatabaseFileCheck::Result result(State state, const QString &message)
{
    return {state, message};
}

// Checked with the effective user, as the file is opened; root passes every check.
QString accessProblem(const QString &path)
{
    // An empty answer means that writing is permitted; otherwise it is the system's text for
    // errno.
    if (faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0)
        return {};
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Runs the check of depth; returns the engine's code and, for a row, its text: "ok"
// when the check found nothing.
int runCheck(sqlite3 *db, DatabaseFileCheck::Depth depth, QString &text)
{
    // Reading the schema parses it: a schema that does not parse is a damaged file.
    const char *sql = depth == DatabaseFileCheck::Depth::Pages ? "PRAGMA quick_check(1)"
                                                               : "SELECT iif(count(*) >= 0, 'ok', '') FROM sqlite_schema";
    sqlite3_stmt *statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        // One row is enough: quick_check(1) stops at the first problem, so the row holds either
        // "ok" or that problem's text.
        if (rc == SQLITE_ROW)
            text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    }
    if (rc != SQLITE_ROW)
        text = QString::fromUtf8(sqlite3_errmsg(db));
    // A row is success here and becomes SQLITE_OK. The error text and code are both read before
    // sqlite3_finalize, since a later call on the connection may replace them.
    rc = rc == SQLITE_ROW ? SQLITE_OK : sqlite3_extended_errcode(db);
    sqlite3_finalize(statement);
    return rc;
}

// Asked by the engine every thousand steps: a non-zero answer interrupts the check.
int stopRequested(void *stop)
{
    return static_cast<const std::atomic<bool> *>(stop)->load() ? 1 : 0;
}

} // namespace

DatabaseFileCheck::Result DatabaseFileCheck::inspect(const QString &path, int busyTimeout, Depth depth,
                                                     const std::atomic<bool> *stop)
{
    const QFileInfo file(path);
    // A folder at this path counts as missing too.
    if (!file.isFile())
        return result(State::Missing, QStringLiteral("Файл базы данных не найден:\n%1").arg(path));

    sqlite3 *db = nullptr;
    // Opening read-only neither creates a file nor changes the one being checked.
    int rc = sqlite3_open_v2(QFile::encodeName(file.absoluteFilePath()).constData(), &db,
                             SQLITE_OPEN_READONLY, nullptr);
    QString text;
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        // While another program holds a lock, SQLite keeps retrying for this many milliseconds
        // before it answers SQLITE_BUSY.
        sqlite3_busy_timeout(db, busyTimeout);
        // The flag must outlive the check, which polls it as it runs. The const_cast only fits it
        // to the handler's void pointer; stopRequested reads it as const again.
        if (stop)
            sqlite3_progress_handler(db, 1000, stopRequested, const_cast<std::atomic<bool> *>(stop));
        rc = runCheck(db, depth, text);
    } else {
        // SQLite normally hands back a handle even when opening fails, and the handle has the
        // fuller message; without one, only the general text for the code is left.
        text = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    }
    // A handle from a failed open needs closing too, and closing null does nothing.
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        return engineProblem(rc, path, text);
    // The statement itself succeeded, but its row describes a fault in the file, so it is treated
    // like a corruption code.
    if (text != QLatin1String("ok"))
        return engineProblem(SQLITE_CORRUPT, path, text);

    // The read-only handle says nothing about saving, so the permissions are tested on their own.
    const QString problem = writeProblem(path);
    if (!problem.isEmpty())
        return result(State::ReadOnly, problem);
    return {};
}

// Returns an empty string when both the file and its folder can be written. The file is tested
// first, so its reason is the one given when both are refused.
QString DatabaseFileCheck::writeProblem(const QString &path)
{
    const QFileInfo file(path);
    QString reason = accessProblem(file.absoluteFilePath());
    if (!reason.isEmpty())
        return QStringLiteral("Файл базы данных открыт только для чтения: изменения в нём сохранить нельзя.\n"
                              "Нет права записи в файл (%1):\n%2")
            .arg(reason, path);
    // SQLite creates its journal beside the database, so a writable file in a folder closed to
    // writing still cannot be changed.
    reason = accessProblem(file.absolutePath());
    if (!reason.isEmpty())
        return QStringLiteral("Файл базы данных открыт только для чтения: изменения в нём сохранить нельзя.\n"
                              "Нет права записи в его папку, где база данных ведёт журнал изменений (%1):\n%2")
            .arg(reason, file.absolutePath());
    return {};
}

DatabaseFileCheck::Result DatabaseFileCheck::engineProblem(int code, const QString &path, const QString &detail)
{
    // What the engine said (in English) is for support: the box's details.
    const auto withDetail = [&detail](const QString &text) { return MessageDetails::joined(text, detail); };
    // The low byte of an extended code is its primary code: SQLITE_IOERR_READ is 266, and 266 &
    // 0xff is 10, SQLITE_IOERR. Without the mask extended codes would fall through to the default.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return result(State::Locked,
                      QStringLiteral("Файл базы данных занят другой программой дольше %1 секунд:\n%2\n"
                                     "Закройте программу, которая его держит (например, другую копию Велмар "
                                     "за долгой операцией), и попробуйте снова.")
                          .arg(busyTimeoutMs / 1000)
                          .arg(path));
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_FULL:
        return result(State::IoError,
                      withDetail(QStringLiteral("Ошибка ввода-вывода при чтении файла базы данных:\n%1\n"
                                                "Проверьте диск или сетевую папку, где лежит файл.")
                                     .arg(path)));
    case SQLITE_CORRUPT:
        return result(State::Damaged, withDetail(QStringLiteral("Файл базы данных повреждён:\n%1").arg(path)));
    case SQLITE_NOTADB:
        return result(State::NotDatabase, QStringLiteral("Файл не является базой данных:\n%1").arg(path));
    default:
        return result(State::IoError, withDetail(QStringLiteral("Не удалось прочитать файл базы данных:\n%1").arg(path)));
    }
}

// Returns the first absent name in the order of requiredTables, or an empty string when all are
// there. If the list of tables cannot be read it stays empty, and the answer is "Card".
QString DatabaseFileCheck::missingProgramTable(sqlite3 *db)
{
    QStringList tables;
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &statement, nullptr)
        == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW)
            tables << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    }
    sqlite3_finalize(statement);
    for (const char *table : requiredTables) {
        // SQLite ignores letter case in table names, so a table created as "card" satisfies
        // "Card".
        if (!tables.contains(QLatin1String(table), Qt::CaseInsensitive))
            return QLatin1String(table);
    }
    return {};
}
