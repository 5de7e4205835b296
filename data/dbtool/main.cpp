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
#include <QLibraryInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTranslator>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

// The word after --demo picks the base size, and each number option that was given then replaces
// its own field: --demo large --cards 500 changes the cards and keeps the other large counts.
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

// Counts days from 1899-12-30 as day 0, so --until 1900-01-01 gives 2. Without --until the last
// day is today.
int lastDay(const QCommandLineParser &options)
{
    QDate until = QDate::currentDate();
    if (options.isSet("until"))
        until = QDate::fromString(options.value("until"), Qt::ISODate);
    // fromString() returns an invalid date for text it cannot read, and daysTo() would turn that
    // into 0, which looks like a real day.
    if (!until.isValid())
        throw std::runtime_error("--until: нужна дата в виде ГГГГ-ММ-ДД");
    return static_cast<int>(QDate(1899, 12, 30).daysTo(until));
}

// Passes StoreCopy's report lines to stdout as they come, and rethrows a failure with the target
// named in it, for main() to print.
void copyStore(const QString &from, const QString &to)
{
    StoreCopy copy([](const QString &line) {
        std::printf("%s\n", qPrintable(line));
        // Output into a pipe or a file is buffered in blocks, so without the flush the lines would
        // show up late and in bunches.
        std::fflush(stdout);
    });
    try {
        copy.run(from, to, QDateTime::currentDateTime());
    } catch (const std::exception &error) {
        const QString said = QString::fromUtf8(error.what());
        // The error is taken apart so that the added sentence joins the message and not the
        // details; main() splits the joined text in the same way when it prints it.
        throw std::runtime_error(MessageDetails::joined(MessageDetails::text(said)
                                                            + QStringLiteral("\nКопия не сделана: в %1 ничего не записано.")
                                                                  .arg(PgAddress::shown(to)),
                                                        MessageDetails::details(said))
                                     .toStdString());
    }
}

// Without --demo the store stays as createEmpty() left it. With it, the generator fills the file
// through a handle that opens it by path, so the file has to be made first.
void makeFile(const QString &path, const QCommandLineParser &options)
{
    DatabaseFactory::createEmpty(path);
    if (options.isSet("demo")) {
        SqliteHandle db(path, false);
        // describeOptions() gives --seed the default 1, so value() yields a number even when the
        // option is absent.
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
    // The folder and the demo file in it are deleted when this object goes out of scope, also on
    // an exception, so it has to outlive copyStore().
    QTemporaryDir folder;
    if (!folder.isValid())
        throw std::runtime_error("не удалось создать временную папку для демонстрационной базы");
    const QString file = folder.filePath(QStringLiteral("demo.db"));
    makeFile(file, options);
    copyStore(file, address);
}

// An existing store brought to the program's schema version, saying from which.
void upgradeStore(const QString &path)
{
    // Read before the upgrade: afterwards the store would report the new version, and the message
    // could not name the old one.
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

// Qt's own words of the help and of its refusals ("Использование", "Неизвестный параметр") in Russian.
void installRussianTranslation(QCoreApplication &app)
{
    // The application owns the translator, which must live as long as its texts are in use. If
    // loading fails it is not installed, and Qt's own texts stay in English.
    auto *translator = new QTranslator(&app);
    // The name, the prefix and the locale are joined into a file name such as qtbase_ru.qm, looked
    // up in Qt's translations folder.
    if (translator->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

void describeOptions(QCommandLineParser &options)
{
    options.setApplicationDescription(QStringLiteral(
        "Создаёт новую базу программы Велмар: файл базы данных или базу на сервере PostgreSQL,\n"
        "заданную адресом postgresql:// (пустую, без таблиц); с --copy копирует в неё базу.\n"
        "Обновляет базу до версии программы, даёт роли рабочих мест права на базу сервера."));
    options.addHelpOption();
    options.addVersionOption();
    options.addPositionalArgument(QStringLiteral("база"),
                                  QStringLiteral("Файл базы данных (новый: его ещё не должно быть) или адрес postgresql://."));
    // An entry with a value name takes a value, while one without (if-missing, upgrade) is a plain
    // switch. main() and the helpers look the options up by these same names, so a renamed entry
    // must be renamed there too.
    options.addOptions({
        {"demo", QStringLiteral("Заполнить демонстрационными данными: small (малая база) или large (большая)."),
         QStringLiteral("размер")},
        {"seed", QStringLiteral("Начальное число демонстрационных данных (по умолчанию 1)."), "n", "1"},
        {"persons", QStringLiteral("Число комитентов."), "n"},
        {"cards", QStringLiteral("Число учётных карточек."), "n"},
        {"articles", QStringLiteral("Число товаров."), "n"},
        {"movements", QStringLiteral("Число продаж, возвратов и уценок."), "n"},
        {"years", QStringLiteral("Сколько лет охватывают карточки."), "n"},
        {"until", QStringLiteral("Последний день демонстрационных данных, ГГГГ-ММ-ДД (по умолчанию сегодня)."),
         QStringLiteral("дата")},
        {"if-missing", QStringLiteral("Если файл уже есть, только обновить его до версии программы.")},
        {"upgrade", QStringLiteral("Обновить существующую базу (файл или адрес postgresql://) до версии программы; "
                                   "на сервере — от имени владельца схемы. Перед обновлением файла "
                                   "в его папке Архив делается копия.")},
        {"copy", QStringLiteral("Скопировать базу ИЗ (файл или адрес postgresql://) в новую базу."),
         QStringLiteral("из")},
        {"grant-to", QStringLiteral("Дать роли права программы на базу по адресу postgresql:// (на строки, не на схему); "
                                    "от имени владельца схемы."),
         QStringLiteral("роль")},
    });
}

} // namespace

// The first option that matches decides the work: --grant-to, then --upgrade, then --copy; without
// them a new store is made on the server or in a file. The exit code is 0 on success, 1 for an
// exception caught here and 2 for a wrong number of positional arguments.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmar-dbtool"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMAR_VERSION));
    // Comes before the options are declared and processed, because process() itself prints the
    // help or a refusal and exits.
    installRussianTranslation(app);
    QCommandLineParser options;
    describeOptions(options);
    options.process(app);
    // showHelp() ends the process, so past this point there is exactly one positional argument to
    // take.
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
            // The test behind --if-missing is a file lookup, which can say nothing about a server
            // address.
            if (options.isSet("if-missing"))
                throw std::runtime_error("--if-missing — только для файлов базы данных");
            makeOnServer(path, options);
        } else if (options.isSet("if-missing") && QFileInfo::exists(path)) {
            // With the file present only the upgrade runs: --demo and its number options have no
            // effect, and nothing is printed on success.
            SchemaUpgrade::upgrade(path, QDateTime::currentDateTime());
        } else {
            // Also reached with --if-missing when the file does not exist yet.
            makeFile(path, options);
        }
    } catch (const std::exception &error) {
        // What the server or the engine said in its own words, on a line of its own.
        const QString said = QString::fromUtf8(error.what());
        // Failures go to stderr, apart from the report lines that the helpers print to stdout.
        std::fprintf(stderr, "velmar-dbtool: %s\n", qPrintable(MessageDetails::text(said)));
        if (!MessageDetails::details(said).isEmpty())
            std::fprintf(stderr, "(%s)\n", qPrintable(MessageDetails::details(said)));
        return 1;
    }
    return 0;
}
