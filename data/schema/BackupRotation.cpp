#include "BackupRotation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <iterator>

namespace {

const QString timeFormat = QStringLiteral("yyyy-MM-dd_HH-mm-ss");

QString suffixOf(const QFileInfo &database)
{
    return database.suffix().isEmpty() ? QStringLiteral("db") : database.suffix();
}

bool newerFirst(const BackupRotation::Copy &a, const BackupRotation::Copy &b)
{
    return a.taken > b.taken;
}

} // namespace

QDateTime BackupRotation::takenFrom(const QString &fileName, const QString &databasePath)
{
    const QFileInfo database(databasePath);
    const QString prefix = database.completeBaseName() + QLatin1Char('_');
    const QString suffix = QLatin1Char('.') + suffixOf(database);
    if (!fileName.startsWith(prefix, Qt::CaseInsensitive) || !fileName.endsWith(suffix, Qt::CaseInsensitive)
        || fileName.size() != prefix.size() + timeFormat.size() + suffix.size())
        return {};
    return QDateTime::fromString(fileName.mid(prefix.size(), timeFormat.size()), timeFormat);
}

QList<BackupRotation::Copy> BackupRotation::copiesIn(const QString &folder, const QString &databasePath)
{
    QList<Copy> copies;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files)) {
        const QDateTime taken = takenFrom(name, databasePath);
        if (taken.isValid())
            copies.append({dir.filePath(name), taken});
    }
    std::sort(copies.begin(), copies.end(), newerFirst);
    return copies;
}

// A copy dated after today (the clock set back) is kept and takes no part in the rule:
// it would otherwise hold the place of the last days and of its month's first copy, and
// the copies taken while the clock is behind would go as soon as they are made.
QList<BackupRotation::Copy> BackupRotation::expired(const QList<Copy> &copies, const QDate &today)
{
    QList<Copy> sorted;
    std::copy_if(copies.cbegin(), copies.cend(), std::back_inserter(sorted),
                 [&today](const Copy &copy) { return copy.taken.date() <= today; });
    std::sort(sorted.begin(), sorted.end(), newerFirst);

    QSet<QDate> recentDays;
    for (const Copy &copy : sorted) {
        if (recentDays.size() == keptDays && !recentDays.contains(copy.taken.date()))
            break;
        recentDays.insert(copy.taken.date());
    }
    // Oldest first, so that the first copy seen of a month is the month's first.
    QSet<int> months;
    QSet<QString> monthly;
    const QDate yearAgo = today.addYears(-1);
    for (auto copy = sorted.crbegin(); copy != sorted.crend(); ++copy) {
        const QDate day = copy->taken.date();
        const int month = day.year() * 12 + day.month();
        if (!months.contains(month) && day > yearAgo)
            monthly.insert(copy->path);
        months.insert(month);
    }

    QList<Copy> result;
    for (const Copy &copy : sorted) {
        if (!recentDays.contains(copy.taken.date()) && !monthly.contains(copy.path))
            result.append(copy);
    }
    return result;
}

QStringList BackupRotation::removeExpired(const QString &folder, const QString &databasePath, const QDate &today)
{
    QStringList removed;
    for (const Copy &copy : expired(copiesIn(folder, databasePath), today)) {
        if (QFile::remove(copy.path))
            removed.append(copy.path);
    }
    return removed;
}
