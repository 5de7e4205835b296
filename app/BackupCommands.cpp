/*
 * Carries out the two backup commands of the menu, for a database file or a server. Both start
 * from openConnection(), which throws when nothing is open, and then part by kind: a file is
 * copied or replaced here, while a server gets a pg_dump archive or a text for its administrator.
 * A restore goes through chooseCopy(), checkCopy(), confirmRestore() and replaceDatabase(), so the
 * connection is closed only after the user's yes. replaceDatabase() calls reopen() on success and
 * on failure alike, since the program goes on with the same Connection object.
 */
#include "BackupCommands.h"

#include "BackgroundBackup.h"
#include "BackgroundFileCheck.h"
#include "BackupFolder.h"
#include "BackupProgress.h"
#include "ProgramClock.h"
#include "ServerBackup.h"
#include "ServerLogin.h"
#include "SharedModules.h"
#include "SlotGuard.h"

#include "Connection.h"
#include "DatabaseBackup.h"
#include "DatabaseRestore.h"
#include "PgAddress.h"
#include "PgEngine.h"
#include "PrivateFile.h"
#include "ReopenAllQueries.h"
#include "SchemaUpgrade.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>

#include <stdexcept>

void BackupCommands::addTo(QMenu *menu, QWidget *parent)
{
    // Owned by parent as a QObject child, so it outlives this function and goes when the window
    // does.
    auto *commands = new BackupCommands(parent);
    QAction *backup = menu->addAction(QStringLiteral("Создать резервную копию..."));
    backup->setObjectName(QStringLiteral("nBackup"));
    QObject::connect(backup, &QAction::triggered, commands, guarded(commands, &BackupCommands::createCopy));
    QAction *restore = menu->addAction(QStringLiteral("Восстановить из резервной копии..."));
    restore->setObjectName(QStringLiteral("nRestore"));
    QObject::connect(restore, &QAction::triggered, commands, guarded(commands, &BackupCommands::restoreCopy));
}

BackupCommands::BackupCommands(QWidget *parent) : QObject(parent), parent_(parent)
{
    setObjectName(QStringLiteral("BackupCommands"));
}

void BackupCommands::createCopy()
{
    Connection *connection = openConnection();
    if (PgAddress::isServer(connection->path()))
        return createServerCopy(connection);
    // The dialog opens at the configured folder, but the user may pick another; an empty answer
    // means the dialog was cancelled and ends the command silently.
    const QString folder = chooseFolder(BackupFolder::of(connection->path()));
    if (folder.isEmpty())
        return;
    const QString target = QDir(folder).filePath(DatabaseBackup::copyName(connection->path(), ProgramClock::now()));
    {
        // The inner scope destroys the progress window before the message box opens; without it
        // both would be on the screen together.
        BackupProgress progress(QStringLiteral("Создание резервной копии..."), parent_);
        DatabaseBackup::copy(connection->handle(), target, progress.callback());
    }
    QMessageBox::information(parent_, QStringLiteral("Резервная копия"),
                             QStringLiteral("Резервная копия создана и проверена:\n%1").arg(target));
}

// The archive of pg_dump, made here when this computer's pg_dump can copy the server;
// otherwise the command the server's administrator runs.
void BackupCommands::createServerCopy(Connection *connection)
{
    const QString address = connection->path();
    const ServerBackup::Dump dump = ServerBackup::findDump();
    // When the engine is not a PgEngine the cast gives null, and version 0 goes to majorOf()
    // instead of a call through a null pointer.
    const auto *server = dynamic_cast<const PgEngine *>(connection->engine());
    const QString why = ServerBackup::whyNot(dump, ServerBackup::majorOf(server ? server->serverVersion() : 0));
    // An empty reason means that the pg_dump found can do the work; any other text goes into the
    // instructions for the administrator, and no folder is asked for.
    if (!why.isEmpty()) {
        showCommands(QStringLiteral("Резервная копия"), ServerBackup::dumpByAdministrator(address, why, ProgramClock::now()));
        return;
    }
    const QString folder = chooseFolder(BackupFolder::of(address));
    if (folder.isEmpty())
        return;
    // Made after the choice, so a cancelled dialog leaves no new folder behind.
    PrivateFile::makeFolder(folder);
    const QString target = QDir(folder).filePath(ServerBackup::archiveName(address, ProgramClock::now()));
    {
        BackupProgress progress(QStringLiteral("Создание резервной копии базы данных на сервере..."), parent_);
        const DatabaseBackup::Progress tick = progress.callback();
        // The dump reports no share of work done, so each tick passes a total of 0: the dialog
        // keeps its range of 0 to 0, a moving bar, and gets a chance to repaint.
        ServerBackup::make(dump, address, ServerLogin::password(), target, [tick] { tick(0, 0); });
    }
    QMessageBox::information(parent_, QStringLiteral("Резервная копия"),
                             QStringLiteral("Резервная копия базы данных на сервере создана и проверена:\n%1")
                                 .arg(target));
}

void BackupCommands::restoreCopy()
{
    Connection *connection = openConnection();
    const QString path = connection->path();
    // The cast both picks out a server and gives access to databaseOwner() and user(), which the
    // administrator's commands need.
    if (auto *server = dynamic_cast<PgEngine *>(connection->engine())) {
        showCommands(QStringLiteral("Восстановление из резервной копии"),
                     ServerBackup::restoreByAdministrator(path, server->databaseOwner(), server->user()));
        return;
    }
    const QString folder = BackupFolder::of(path);
    const QString copy = chooseCopy(folder);
    if (copy.isEmpty())
        return;
    // Checked before the question is asked, while the present database is still open and in its
    // place.
    DatabaseRestore::checkCopy(copy);
    if (!confirmRestore(copy, path, folder))
        return;
    replaceDatabase(copy, parent_);
}

void BackupCommands::replaceDatabase(const QString &copy, QWidget *parent)
{
    Connection *connection = openConnection();
    // Read before close(), because the restore, the archive folder and both calls of reopen() need
    // it afterwards.
    const QString path = connection->path();
    // Both workers read the database file through connections of their own, so closing this one is
    // not enough: they must end before the file is replaced. The check is cut short, as its
    // verdict concerns the outgoing file; the daily copy is left to finish.
    BackgroundFileCheck::stop();
    BackgroundBackup::wait();
    connection->close();
    // Declared outside the try block because the closing message names the file that was kept.
    QString kept;
    try {
        BackupProgress progress(QStringLiteral("Восстановление из резервной копии..."), parent);
        kept = DatabaseRestore::restore(copy, path, BackupFolder::of(path), ProgramClock::now(),
                                        progress.callback());
    } catch (...) {
        // The progress window is already gone here, destroyed as the exception left the try block.
        // The connection is opened again first, so that the program has a database when the error
        // is reported, and the same exception then goes on to the caller.
        reopen(connection, path);
        throw;
    }
    reopen(connection, path);
    QMessageBox::information(parent, QStringLiteral("Резервная копия"),
                             QStringLiteral("База данных восстановлена из копии:\n%1\n\n"
                                            "Заменённый файл сохранён:\n%2")
                                 .arg(copy, kept));
}

// What the administrator runs, the commands whole and selectable, to be copied from.
void BackupCommands::showCommands(const QString &title, const QString &text)
{
    // The text goes through ServerBackup::html() because the box is set to rich text below, where
    // plain line breaks would run together.
    QMessageBox box(QMessageBox::Information, title, ServerBackup::html(text), QMessageBox::Ok, parent_);
    box.setTextFormat(Qt::RichText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
}

QString BackupCommands::chooseFolder(const QString &proposed)
{
    QFileDialog dialog(parent_, QStringLiteral("Папка для резервной копии"), proposed);
    dialog.setObjectName(QStringLiteral("odBackupFolder"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString BackupCommands::chooseCopy(const QString &proposed)
{
    QFileDialog dialog(parent_, QStringLiteral("Резервная копия для восстановления"), proposed,
                       QStringLiteral("Базы данных Велмар (*.db);;Все файлы (*)"));
    dialog.setObjectName(QStringLiteral("odBackupCopy"));
    // Makes the dialog refuse a typed name that does not exist.
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

bool BackupCommands::confirmRestore(const QString &copy, const QString &database, const QString &folder)
{
    // One arg() call with three values fills the places in a single pass. A database path such as
    // "/a/%2.db" is therefore shown as it is; with chained calls the second would put the copy's
    // path into it.
    const QString question = QStringLiteral("Заменить базу данных\n%1\nрезервной копией\n%2?\n\n"
                                            "Изменения, сделанные после этой копии, будут потеряны. "
                                            "Нынешний файл будет сохранён в папке\n%3")
                                 .arg(database, copy, folder);
    // No is the default button, so Enter pressed out of habit keeps the present database.
    return QMessageBox::question(parent_, QStringLiteral("Восстановление из резервной копии"), question,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

// An older copy is upgraded as any older file is at start.
void BackupCommands::reopen(Connection *connection, const QString &path)
{
    // The order is fixed: the upgrade works on the path while the connection is closed, the
    // connection then opens the upgraded file, and the queries come last because they need an open
    // connection.
    SchemaUpgrade::upgradeIfOlder(path, ProgramClock::now());
    connection->open(path);
    ReopenAllQueries();
}

Connection *BackupCommands::openConnection()
{
    Connection *connection = SharedModules::connection();
    // Covers both a connection not created yet and one that is closed, so callers may use the
    // returned pointer without a test of their own.
    if (!connection || !connection->isOpen())
        throw std::runtime_error("Нет соединения с базой данных.");
    return connection;
}
