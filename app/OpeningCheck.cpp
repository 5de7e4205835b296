/*
 * Deals with a database file that fails its check, offering to replace it with the newest good
 * backup. One path is for a file about to be opened and ends either in a usable file or in an
 * exception; the other is for a database already in use and lets work go on when there is no copy
 * or the clerk declines. Both ask through askForCopy, which returns the chosen copy or nothing
 * and, through a separate text, tells a missing backup from a refusal.
 */
#include "OpeningCheck.h"

#include "BackupCommands.h"
#include "BackupFolder.h"
#include "BackupProgress.h"
#include "ProgramClock.h"
#include "TApplication.h"

#include "BackupRotation.h"
#include "DatabaseFileCheck.h"
#include "DatabaseRestore.h"
#include "MessageDetails.h"

#include <QFileInfo>
#include <QMessageBox>

#include <stdexcept>

namespace {

// Being noreturn, it lets run end its default branch without a value.
[[noreturn]] void refuse(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

} // namespace

// Returns true or throws, so a caller has to be ready for the exception; its text is the message
// for the user.
bool OpeningCheck::run(const QString &path, QWidget *parent)
{
    const DatabaseFileCheck::Result result = DatabaseFileCheck::inspect(path, DatabaseFileCheck::busyTimeoutMs,
                                                                            DatabaseFileCheck::Depth::Schema);
    switch (result.state) {
    case DatabaseFileCheck::State::Good:
        return true;
    case DatabaseFileCheck::State::ReadOnly:
        TApplication::messageBox(result.message, QStringLiteral("Внимание"), QMessageBox::Warning);
        return true;
    case DatabaseFileCheck::State::Damaged:
        // Comes back only when the copy has been restored; a refusal or a missing backup leaves by
        // an exception.
        offerCopy(path, result.message, parent);
        return true;
    default:
        refuse(result.message);
    }
}

void OpeningCheck::offerCopy(const QString &path, const QString &problem, QWidget *parent)
{
    QString missing;
    const QString copy = askForCopy(path, problem, missing);
    // With no good copy the text in missing already includes the problem. After a No it is empty,
    // and the problem itself is thrown.
    if (copy.isEmpty())
        refuse(missing.isEmpty() ? problem : missing);
    BackupProgress progress(QStringLiteral("Восстановление из резервной копии..."), parent);
    DatabaseRestore::restore(copy, path, BackupFolder::of(path), ProgramClock::now(), progress.callback());
}

// On No the clerk goes on working: a sale may not wait, and "Восстановить из резервной
// копии..." stays at hand.
void OpeningCheck::offerCopyOfOpenDatabase(const QString &path, const QString &problem, QWidget *parent)
{
    QString missing;
    const QString copy = askForCopy(path, problem, missing);
    // At most one of the two texts is filled. After a No both are empty, and nothing more happens.
    if (!missing.isEmpty())
        TApplication::messageBox(missing, QStringLiteral("Файл базы данных повреждён"), QMessageBox::Warning);
    if (!copy.isEmpty())
        BackupCommands::replaceDatabase(copy, parent);
}

QString OpeningCheck::askForCopy(const QString &path, const QString &problem, QString &missing)
{
    const QString folder = BackupFolder::of(path);
    const QString copy = DatabaseRestore::newestGoodCopy(folder, path);
    if (copy.isEmpty()) {
        // The sentence about the folder goes after the problem's text, and the details are joined
        // on again behind it.
        missing = MessageDetails::joined(MessageDetails::text(problem)
                                             + QStringLiteral("\n\nИсправной резервной копии в папке %1 нет.").arg(folder),
                                         MessageDetails::details(problem));
        return {};
    }
    // The time comes from the name of the copy, not from the file's own time stamp.
    const QDateTime taken = BackupRotation::takenFrom(QFileInfo(copy).fileName(), path);
    // The arg call applies to the last literal only, so a percent sign in the problem's text is
    // left alone. Passing both values in one call also keeps a "%1" in the path from being
    // replaced.
    const QString question = MessageDetails::text(problem)
                           + QStringLiteral("\n\nВосстановить базу данных из последней исправной резервной копии "
                                            "от %1?\n%2\n\nИзменения, сделанные после этой копии, будут потеряны; "
                                            "повреждённый файл останется в архиве.")
                                 .arg(taken.toString(QStringLiteral("dd.MM.yyyy HH:mm")), copy);
    // No is the default button, so a hasty Enter does not discard the changes made since the copy;
    // any answer but Yes counts as No.
    if (TApplication::messageBox(MessageDetails::joined(question, MessageDetails::details(problem)),
                                 QStringLiteral("Файл базы данных повреждён"), QMessageBox::Question,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return {};
    return copy;
}
