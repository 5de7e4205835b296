#pragma once

#include <QObject>

class Connection;
class QMenu;
class QWidget;

// The "Сервис" menu's copies of the database: "Создать резервную копию..." copies the
// open database now into a folder the user chooses; "Восстановить из резервной копии..."
// puts a chosen copy in place of the database after checking it and asking, keeping the
// replaced file in the archive, closing every query first and opening them again after.
// On a server the copy is an archive of pg_dump (ServerBackup), or the command the
// server's administrator runs; a restore is always the administrator's.
class BackupCommands : public QObject
{
    Q_OBJECT

public:
    // Adds the two items ("nBackup", "nRestore") to menu; parent hosts the dialogs.
    static void addTo(QMenu *menu, QWidget *parent);

    explicit BackupCommands(QWidget *parent);

    // Puts copy in place of the open database (the replaced file goes to the archive),
    // closing every query first and opening them again after, and says so.
    static void replaceDatabase(const QString &copy, QWidget *parent);

public slots:
    void createCopy();
    void restoreCopy();

private:
    void createServerCopy(Connection *connection);
    void showCommands(const QString &title, const QString &text);
    QString chooseFolder(const QString &proposed);
    QString chooseCopy(const QString &proposed);
    bool confirmRestore(const QString &copy, const QString &database, const QString &folder);
    static void reopen(Connection *connection, const QString &path);
    static Connection *openConnection();

    QWidget *parent_;
};
