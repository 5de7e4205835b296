#include "OpeningCheck.h"

#include "BackupFolder.h"
#include "BackupProgress.h"
#include "ProgramClock.h"

#include "BackupRotation.h"
#include "DatabaseFileCheck.h"
#include "DatabaseRestore.h"

#include <QFileInfo>
#include <QMessageBox>

#include <stdexcept>

namespace {

[[noreturn]] void refuse(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

} // namespace

bool OpeningCheck::run(const QString &path, QWidget *parent)
{
    const DatabaseFileCheck::Result result = DatabaseFileCheck::inspect(path);
    switch (result.state) {
    case DatabaseFileCheck::State::Good:
        return true;
    case DatabaseFileCheck::State::ReadOnly:
        QMessageBox::warning(parent, QStringLiteral("Внимание"), result.message);
        return true;
    case DatabaseFileCheck::State::Damaged:
        offerCopy(path, result.message, parent);
        return true;
    default:
        refuse(result.message);
    }
}

void OpeningCheck::offerCopy(const QString &path, const QString &problem, QWidget *parent)
{
    const QString folder = BackupFolder::of(path);
    const QString copy = DatabaseRestore::newestGoodCopy(folder, path);
    if (copy.isEmpty())
        refuse(problem + QStringLiteral("\n\nИсправной резервной копии в папке %1 нет.").arg(folder));
    const QDateTime taken = BackupRotation::takenFrom(QFileInfo(copy).fileName(), path);
    const QString question = problem
                           + QStringLiteral("\n\nВосстановить базу данных из последней исправной резервной копии "
                                            "от %1?\n%2\n\nИзменения, сделанные после этой копии, будут потеряны; "
                                            "повреждённый файл останется в архиве.")
                                 .arg(taken.toString(QStringLiteral("dd.MM.yyyy HH:mm")), copy);
    if (QMessageBox::question(parent, QStringLiteral("Файл базы данных повреждён"), question,
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        refuse(problem);
    BackupProgress progress(QStringLiteral("Восстановление из резервной копии..."), parent);
    DatabaseRestore::restore(copy, path, folder, ProgramClock::now(), progress.callback());
}
