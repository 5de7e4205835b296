#include "DatabaseRestore.h"

#include "BackupRotation.h"
#include "DatabaseFileCheck.h"
#include "PrivateFile.h"
#include "SchemaUpgrade.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <stdexcept>

namespace {

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

int userVersion(sqlite3 *db)
{
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr);
    const int version = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : 0;
    sqlite3_finalize(statement);
    return version;
}

// Why the open copy cannot be restored; empty when it can.
QString copyProblem(sqlite3 *db)
{
    const QString check = DatabaseBackup::check(db);
    if (check != QLatin1String("ok"))
        return QStringLiteral("Копия повреждена (%1).").arg(check);
    const QString missing = DatabaseFileCheck::missingProgramTable(db);
    if (!missing.isEmpty())
        return QStringLiteral("Файл не является базой данных программы (нет таблицы %1).").arg(missing);
    const int version = userVersion(db);
    if (version > SchemaUpgrade::currentVersion())
        return SchemaUpgrade::newerFileMessage(version, SchemaUpgrade::currentVersion());
    return {};
}

// A free name in folder for a copy taken at now: a second later while one is taken.
QString freeCopyPath(const QString &folder, const QString &databasePath, QDateTime now, const QString &mark)
{
    QString path;
    do {
        QString name = DatabaseBackup::copyName(databasePath, now);
        if (!mark.isEmpty())
            name.insert(name.lastIndexOf(QLatin1Char('.')), mark);
        path = QDir(folder).filePath(name);
        now = now.addSecs(1);
    } while (QFileInfo::exists(path));
    return path;
}

// The damaged file as it is, into a private file of its own.
void copyBytes(const QString &from, const QString &to)
{
    constexpr qint64 chunk = 1 << 20;
    QFile source(from);
    PrivateFile target(to);
    if (!source.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Не удалось прочитать заменяемый файл базы данных:\n%1\n%2").arg(from, source.errorString()));
    while (!source.atEnd()) {
        const QByteArray bytes = source.read(chunk);
        if (bytes.isEmpty() || target.device().write(bytes) != bytes.size())
            fail(QStringLiteral("Не удалось сохранить заменяемый файл базы данных в архив:\n%1").arg(to));
    }
    target.commit();
}

} // namespace

void DatabaseRestore::checkCopy(const QString &copyPath)
{
    const DatabaseFileCheck::Result file = DatabaseFileCheck::inspect(copyPath);
    QString problem;
    if (file.state != DatabaseFileCheck::State::Good && file.state != DatabaseFileCheck::State::ReadOnly) {
        problem = file.message;
    } else {
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(copyPath).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
            problem = copyProblem(db);
        else
            problem = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
    }
    if (!problem.isEmpty())
        fail(QStringLiteral("Из этого файла восстановить базу данных нельзя:\n%1\n%2").arg(copyPath, problem));
}

QString DatabaseRestore::newestGoodCopy(const QString &folder, const QString &databasePath)
{
    for (const BackupRotation::Copy &copy : BackupRotation::copiesIn(folder, databasePath)) {
        try {
            checkCopy(copy.path);
            return copy.path;
        } catch (const std::runtime_error &) {
            continue; // an older copy may still be sound
        }
    }
    return {};
}

QString DatabaseRestore::restore(const QString &copyPath, const QString &databasePath, const QString &folder,
                                 const QDateTime &now, const DatabaseBackup::Progress &progress)
{
    checkCopy(copyPath);
    const QString kept = keepReplaced(databasePath, folder, now);
    DatabaseBackup::copyOver(copyPath, databasePath, progress);
    return kept;
}

// A sound file is copied with the backup API; a damaged one byte for byte, since its
// copy would fail the check. Either is named so that the rotation leaves it alone and
// the offer of the newest good copy at opening does not take it for a copy of the day:
// it holds what the user chose to replace.
QString DatabaseRestore::keepReplaced(const QString &databasePath, const QString &folder, const QDateTime &now)
{
    const DatabaseFileCheck::State state = DatabaseFileCheck::inspect(databasePath).state;
    PrivateFile::makeFolder(folder);
    if (state == DatabaseFileCheck::State::Good || state == DatabaseFileCheck::State::ReadOnly) {
        const QString path = freeCopyPath(folder, databasePath, now, QStringLiteral("_до_восстановления"));
        DatabaseBackup::copyFile(databasePath, path);
        return path;
    }
    const QString path = freeCopyPath(folder, databasePath, now, QStringLiteral("_повреждённая"));
    copyBytes(databasePath, path);
    return path;
}
