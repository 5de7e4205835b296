#pragma once

#include <QObject>
#include <QString>
#include <QTemporaryDir>

class Connection;
class TDMSprav;

// A fresh program folder with a database of the program in it, and the shared
// data module DMSprav among the program's components, its connection closed.
// Folders point to the folder (portable) while the fixture lives.
class ShellFixture
{
public:
    ShellFixture();
    ~ShellFixture();

    QString folder() const { return dir_.path(); }
    QString databasePath() const;
    TDMSprav *dataModule() const { return dataModule_; }
    Connection *connection() const;

    // A database of the program at path.
    static void makeDatabase(const QString &path);

private:
    QTemporaryDir dir_;
    TDMSprav *dataModule_;
};
