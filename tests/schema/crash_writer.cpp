// Writes sales of article 1 into the database given, one transaction each, and after
// every commit appends the sale's id to the acknowledgement file: what the clerk saw
// saved. It runs until it is killed.
#include "Connection.h"

#include <QCoreApplication>
#include <QFile>

#include <sqlite3.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    Connection connection;
    connection.open(args.at(1));
    QFile acknowledged(args.at(2));
    if (!acknowledged.open(QIODevice::Append | QIODevice::Unbuffered))
        return 3;
    for (;;) {
        connection.execute(QStringLiteral("BEGIN IMMEDIATE;"
                                          "INSERT INTO DProdano (ID_Tovar, DateZ, Kol, Cena) VALUES (1, 45001, 1, 10);"
                                          "UPDATE Tovar SET Opis = 'ПРОДАЖА ' || last_insert_rowid() WHERE Id = 2;"
                                          "COMMIT;"));
        const QByteArray id = QByteArray::number(sqlite3_last_insert_rowid(connection.handle())) + '\n';
        acknowledged.write(id);
    }
}
