#pragma once

#include <QObject>
#include <QString>
#include <QTemporaryDir>

class Connection;

// A fresh program folder with a database of the program in it, and in place of
// the shared data module a component "DMSprav" that owns the connection
// "ADOConnection1", as the program's windows look them up. AppDir points to the
// folder while the fixture lives.
class ShellFixture
{
public:
    ShellFixture();
    ~ShellFixture();

    QString folder() const { return dir_.path(); }
    QString databasePath() const;
    Connection *connection() const { return connection_; }

    // A database of the program at path.
    static void makeDatabase(const QString &path);

private:
    QTemporaryDir dir_;
    QObject *dataModule_;
    Connection *connection_;
};
