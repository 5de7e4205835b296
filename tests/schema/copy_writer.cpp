// Takes the day's copy of a database into a folder as of a moment, as the program's start
// does, so that a test can kill it while it writes: copy_writer <database> <folder> <moment>.
#include "DailyBackup.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>
#include <stdexcept>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    try {
        DailyBackup::run(args.at(1), args.at(2), QDateTime::fromString(args.at(3), Qt::ISODate));
    } catch (const std::exception &failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}
