// velmar-dbtool: makes a new database file of the program, empty or with a demo store.
#include "DatabaseFactory.h"
#include "DemoStoreGenerator.h"
#include "SchemaUpgrade.h"
#include "SqliteHandle.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>

#include <cstdio>
#include <stdexcept>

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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription("Makes a new database file of the Velmar program.");
    options.addHelpOption();
    options.addPositionalArgument("file", "The database file to make; it must not exist.");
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
    });
    options.process(app);
    if (options.positionalArguments().size() != 1)
        options.showHelp(2);

    const QString path = options.positionalArguments().first();
    try {
        if (options.isSet("if-missing") && QFileInfo::exists(path)) {
            SchemaUpgrade::upgrade(path, QDateTime::currentDateTime());
            return 0;
        }
        DatabaseFactory::createEmpty(path);
        if (options.isSet("demo")) {
            SqliteHandle db(path, false);
            DemoStoreGenerator(db, options.value("seed").toUInt())
                .generate(sizeFromOptions(options), lastDay(options));
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "velmar-dbtool: %s\n", error.what());
        return 1;
    }
    return 0;
}
