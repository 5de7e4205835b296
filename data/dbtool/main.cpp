// velmar-dbtool: makes a new store of the program, empty or with a demo store, in a
// database file or on a PostgreSQL server, copies a store between the two, upgrades one
// and gives the workstations' role its rights on a server's.
#include "DatabaseFactory.h"
#include "DemoStoreGenerator.h"
#include "MessageDetails.h"
#include "PgAddress.h"
#include "SchemaUpgrade.h"
#include "SqliteHandle.h"
#include "StoreCopy.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

DemoStoreSize sizeFromOptions(const QCommandLineParser &options)
{
    DemoStoreSize size = options.value("demo") == "large" ? DemoStoreSize::large()
                                                          : DemoStoreSize::small();
    const auto override = [&](const char *name, int &field) {
        if (options.isSet(name))
            field = options.value(name).toInt();
    };
    override("persons", size.persons);
    override("cards", size.cards);
    override("articles", size.articles);
    override("movements", size.movements);
    override("years", size.years);
    return size;
}

int lastDay(const QCommandLineParser &options)
{
    QDate until = QDate::currentDate();
    if (options.isSet("until"))
        until = QDate::fromString(options.value("until"), Qt::ISODate);
    if (!until.isValid())
        throw std::runtime_error("--until wants a date as YYYY-MM-DD");
    return static_cast<int>(QDate(1899, 12, 30).daysTo(until));
}

void copyStore(const QString &from, const QString &to)
{
    StoreCopy copy([](const QString &line) {
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
    });
    try {
        copy.run(from, to, QDateTime::currentDateTime());
    } catch (const std::exception &error) {
        const QString said = QString::fromUtf8(error.what());
        throw std::runtime_error(MessageDetails::joined(MessageDetails::text(said)
                                                            + QStringLiteral("\nКопия не сделана: в %1 ничего не записано.")
                                                                  .arg(PgAddress::shown(to)),
                                                        MessageDetails::details(said))
                                     .toStdString());
    }
}

void makeFile(const QString &path, const QCommandLineParser &options)
{
    DatabaseFactory::createEmpty(path);
    if (options.isSet("demo")) {
        SqliteHandle db(path, false);
        DemoStoreGenerator(db, options.value("seed").toUInt()).generate(sizeFromOptions(options), lastDay(options));
    }
}

// A store on a server: the schema alone, or a demo store generated into a file of its
// own first and then copied.
void makeOnServer(const QString &address, const QCommandLineParser &options)
{
    if (!options.isSet("demo")) {
        DatabaseFactory::createOnServer(address);
        return;
    }
    QTemporaryDir folder;
    if (!folder.isValid())
        throw std::runtime_error("no temporary folder for the demo store");
    const QString file = folder.filePath(QStringLiteral("demo.db"));
    makeFile(file, options);
    copyStore(file, address);
}

// An existing store brought to the program's schema version, saying from which.
void upgradeStore(const QString &path)
{
    const int before = SchemaUpgrade::version(path);
    const QString copy = SchemaUpgrade::upgrade(path, QDateTime::currentDateTime());
    if (before == SchemaUpgrade::currentVersion()) {
        std::printf("База данных уже версии %d.\n", before);
        return;
    }
    std::printf("База данных обновлена с версии %d до версии %d.\n", before, SchemaUpgrade::currentVersion());
    if (!copy.isEmpty())
        std::printf("Копия прежнего файла: %s\n", qPrintable(copy));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription(
        "Makes a new store of the Velmar program: a database file, or a database on a PostgreSQL server\n"
        "given as a postgresql:// address (one without tables). With --copy, copies a store into it.");
    options.addHelpOption();
    options.addPositionalArgument("target", "The database file to make (it must not exist) or a postgresql:// address.");
    options.addOptions({
        {"demo", "Fill with a demo store: small or large.", "size"},
        {"seed", "Seed of the demo data (default 1).", "n", "1"},
        {"persons", "Number of consignors.", "n"},
        {"cards", "Number of cards.", "n"},
        {"articles", "Number of articles.", "n"},
        {"movements", "Number of sales, returns and markdowns.", "n"},
        {"years", "Years that the cards cover.", "n"},
        {"until", "Last day of the demo data, YYYY-MM-DD (default today).", "date"},
        {"if-missing", "When the file already exists, only bring it to the current schema version."},
        {"upgrade", "Bring the existing store at the target (a file or a postgresql:// address) to the current "
                    "schema version; on a server, run as the schema's owner."},
        {"copy", "Copy the store at FROM (a file or a postgresql:// address) into the target.", "from"},
        {"grant-to", "Give a role the program's rights on the store at a postgresql:// address "
                     "(rows, not the schema); run as the schema's owner.", "role"},
    });
    options.process(app);
    if (options.positionalArguments().size() != 1)
        options.showHelp(2);

    const QString path = options.positionalArguments().first();
    try {
        if (options.isSet("grant-to")) {
            DatabaseFactory::grantProgramRights(path, options.value("grant-to"));
        } else if (options.isSet("upgrade")) {
            upgradeStore(path);
        } else if (options.isSet("copy")) {
            copyStore(options.value("copy"), path);
        } else if (PgAddress::isServer(path)) {
            if (options.isSet("if-missing"))
                throw std::runtime_error("--if-missing is for database files");
            makeOnServer(path, options);
        } else if (options.isSet("if-missing") && QFileInfo::exists(path)) {
            SchemaUpgrade::upgrade(path, QDateTime::currentDateTime());
        } else {
            makeFile(path, options);
        }
    } catch (const std::exception &error) {
        // What the server or the engine said in its own words, on a line of its own.
        const QString said = QString::fromUtf8(error.what());
        std::fprintf(stderr, "velmar-dbtool: %s\n", qPrintable(MessageDetails::text(said)));
        if (!MessageDetails::details(said).isEmpty())
            std::fprintf(stderr, "(%s)\n", qPrintable(MessageDetails::details(said)));
        return 1;
    }
    return 0;
}
