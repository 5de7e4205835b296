/*
 * Copies a PostgreSQL database with pg_dump and words the commands for work left to the server's
 * administrator. findDump() finds the tool and its version, whyNot() tells whether it suits the
 * server, and make() writes the archive, with run() driving the outside programs. The instruction
 * texts take their names from the database address, pass them through quoted() for the shell and
 * through command() for line breaks; html() turns such a text into markup.
 */
#include "ServerBackup.h"

#include "PrivateFile.h"

#include <QDateTime>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <stdexcept>

namespace {

// Also the pace of tick: run() calls it about once every 50 ms while the outside program works.
constexpr int waitStepMs = 50;

} // namespace

ServerBackup::Dump ServerBackup::findDump()
{
    Dump dump;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
    if (program.isEmpty())
        return dump;
    QProcess version;
    version.start(program, {QStringLiteral("--version")});
    // False after ten seconds and also when the program never started; either way the Dump goes
    // back without a program, which whyNot() reports as a missing pg_dump.
    if (!version.waitForFinished(10000) || version.exitStatus() != QProcess::NormalExit || version.exitCode() != 0)
        return dump;
    // "pg_dump (PostgreSQL) 15.18 (Debian 15.18-0+deb12u1)"
    static const QRegularExpression number(QStringLiteral("\\(PostgreSQL\\)\\s+(\\d+)"));
    const QRegularExpressionMatch match = number.match(QString::fromUtf8(version.readAllStandardOutput()));
    if (!match.hasMatch())
        return dump;
    // Both fields are set together, only once a version has been read, so a found program never
    // goes without its number. For "15.18" the pattern takes the digits before the point, giving
    // 15.
    dump.program = program;
    dump.major = match.captured(1).toInt();
    return dump;
}

int ServerBackup::majorOf(int serverVersion)
{
    // A server that reports 150018 gives 15, the same form as the major number findDump() reads.
    return serverVersion >= 100000 ? serverVersion / 10000 : serverVersion / 100;
}

// An empty answer means the copy can be made. The same or a newer pg_dump will do: 16 passes for a
// server of version 15, while 14 is refused.
QString ServerBackup::whyNot(const Dump &dump, int serverMajor)
{
    if (dump.program.isEmpty())
        return QStringLiteral("На этом компьютере нет программы pg_dump (пакет postgresql-client), "
                              "которой делается копия базы данных на сервере.");
    if (dump.major < serverMajor)
        return QStringLiteral("Программа pg_dump на этом компьютере (версия %1) старше сервера базы данных "
                              "(версия %2) и копию с него снять не может.")
            .arg(dump.major)
            .arg(serverMajor);
    return {};
}

// pg_dump and pg_restore work on the archive's part file (private, made by the program
// before pg_dump opens it), which takes its name once the archive reads back.
void ServerBackup::make(const Dump &dump, const QString &address, const QString &password, const QString &target,
                        const std::function<void()> &tick)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The password travels in the environment of pg_dump and is not added to its arguments, which
    // process listings show. An empty one leaves the inherited environment as it is.
    if (!password.isEmpty())
        environment.insert(QStringLiteral("PGPASSWORD"), password);
    PrivateFile archive(target);
    try {
        // --no-password makes pg_dump fail when a password is wanted but not given; a prompt could
        // not be answered from this program.
        run(dump.program,
            {QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
             QStringLiteral("--file=") + archive.partPath(), QStringLiteral("--dbname=") + address},
            environment, tick);
    } catch (const std::exception &failure) {
        throw std::runtime_error(QStringLiteral("Резервная копия базы данных на сервере не создана:\n%1")
                                     .arg(QString::fromUtf8(failure.what()))
                                     .toStdString());
    }
    // pg_restore beside pg_dump: Debian's wrapper or the same version's folder.
    const QString restore = QStandardPaths::findExecutable(QStringLiteral("pg_restore"));
    // Without pg_restore the reading back is skipped, and the archive rests on pg_dump's exit code
    // alone.
    if (!restore.isEmpty()) {
        try {
            // --list reads the archive's table of contents and connects to no server, so the plain
            // environment without the password is enough.
            run(restore, {QStringLiteral("--list"), archive.partPath()}, QProcessEnvironment::systemEnvironment(), tick);
        } catch (const std::exception &failure) {
            throw std::runtime_error(QStringLiteral("Резервная копия %1 не читается:\n%2")
                                         .arg(target, QString::fromUtf8(failure.what()))
                                         .toStdString());
        }
    }
    // Reached only when no step has thrown; a failure above leaves the function before the archive
    // gets its final name.
    archive.commit();
}

QByteArray ServerBackup::run(const QString &program, const QStringList &arguments,
                             const QProcessEnvironment &environment, const std::function<void()> &tick)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // A program that reads its input gets the end of it at once and does not wait for keys.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForStarted())
        throw std::runtime_error(QStringLiteral("Не удалось запустить %1: %2").arg(program, process.errorString()).toStdString());
    // waitForFinished() returns false both when the time is up and when the process is already
    // over. The state check inside tells the two apart; without it the loop could go on for ever.
    while (!process.waitForFinished(waitStepMs)) {
        if (process.state() == QProcess::NotRunning)
            break;
        // Runs on the calling thread between two waits. If it throws, the exception leaves run(),
        // and QProcess's destructor kills the child.
        if (tick)
            tick();
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        // The program's own error text is preferred; one that failed silently is described by
        // QProcess.
        const QString said = QString::fromUtf8(process.readAllStandardError()).trimmed();
        throw std::runtime_error((said.isEmpty() ? process.errorString() : said).toStdString());
    }
    return process.readAllStandardOutput();
}

QString ServerBackup::archiveName(const QString &address, const QDateTime &now)
{
    QString name = databaseName(address);
    // Without the Unicode option \w covers ASCII letters, digits and the underscore, so each other
    // character except the hyphen becomes an underscore: "my shop.db" gives "my_shop_db". The
    // finished name therefore needs no quoting in a shell command.
    name.replace(QRegularExpression(QStringLiteral("[^\\w-]")), QStringLiteral("_"));
    if (name.isEmpty())
        name = QStringLiteral("Velmar");
    return name + QLatin1Char('_') + now.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")) + QStringLiteral(".dump");
}

QString ServerBackup::dumpByAdministrator(const QString &address, const QString &why, const QDateTime &now)
{
    // arg() works on the literal alone, before why is joined to it, so a percent sign in why stays
    // as it is.
    return why
         + QStringLiteral("\n\nКопию делает администратор сервера, на самом сервере, например:\n\n%1\n\n"
                          "Или установите на этот компьютер пакет postgresql-client той же версии, что и сервер, "
                          "или новее.")
               .arg(command({QStringLiteral("pg_dump"), QStringLiteral("--format=custom"),
                             QStringLiteral("--file=") + archiveName(address, now),
                             QStringLiteral("--dbname=") + quoted(databaseName(address))}));
}

QString ServerBackup::restoreByAdministrator(const QString &address, const QString &owner, const QString &clerk)
{
    const QString fresh = quoted(databaseName(address) + QStringLiteral("_restored"));
    // Quoted as a whole, since an address may hold characters such as & and ? that a shell would
    // act on.
    const QString ownersAddress = quoted(addressAs(address, owner, databaseName(address) + QStringLiteral("_restored")));
    // PostgreSQL accepts an encoding or locale other than the template's only with template0, so
    // these options belong together.
    const QString create = command({QStringLiteral("sudo"), QStringLiteral("-u"), QStringLiteral("postgres"),
                                    QStringLiteral("createdb"), QStringLiteral("-O"), quoted(owner), QStringLiteral("-E"),
                                    QStringLiteral("UTF8"), QStringLiteral("-l"), QStringLiteral("C.UTF-8"),
                                    QStringLiteral("-T"), QStringLiteral("template0"), fresh});
    // One transaction makes the restore all or nothing, so a failed attempt leaves the new
    // database empty. The objects belong to the role that connects, here owner, and the archive's
    // own grants are left out; that is why the grant command follows.
    const QString restore = command({QStringLiteral("pg_restore"), QStringLiteral("--exit-on-error"),
                                     QStringLiteral("--single-transaction"), QStringLiteral("--no-owner"),
                                     QStringLiteral("--no-privileges"), QStringLiteral("--dbname=") + ownersAddress,
                                     QStringLiteral("АРХИВ.dump")});
    const QString grant = command({QStringLiteral("velmar-dbtool"), QStringLiteral("--grant-to"), quoted(clerk), ownersAddress});
    // All values go into a single arg() call, which fills the places in one pass. In a chain of
    // calls, a percent code in the address, such as %2F, could be taken for a place to fill.
    return QStringLiteral("База данных на сервере из программы не восстанавливается: с ней могут работать "
                          "другие рабочие места. Копию (архив pg_dump) восстанавливают в новую пустую базу данных.\n\n"
                          "1. Администратор сервера создаёт её на сервере, владельцем — роль %1, владельца схемы "
                          "нынешней базы:\n\n%3\n\n"
                          "2. Владелец схемы (%1) восстанавливает в неё архив и даёт права рабочим местам "
                          "(роли %2):\n\n%4\n%5\n\n"
                          "Затем программа открывает новую базу (при запуске: сервер, база данных %6), "
                          "а прежнюю администратор переименовывает или удаляет, когда с ней никто не работает.")
        .arg(quoted(owner), quoted(clerk), create, restore, grant, fresh);
}

// A command for a shell, set off by four spaces; a long one goes on over lines that end
// with a backslash (the shell joins them), so that no line is broken inside a word.
QString ServerBackup::command(const QStringList &words)
{
    constexpr qsizetype width = 64;
    const QString indent = QStringLiteral("    ");
    QStringList lines{indent + words.value(0)};
    for (qsizetype i = 1; i < words.size(); ++i) {
        // The indent counts towards the width, the closing backslash does not. A line of 50
        // characters takes a word of 13 (50 + 1 + 13 = 64), while one of 14 starts a new line. A
        // word longer than the width stands whole on its own line.
        if (lines.last().size() + 1 + words[i].size() > width) {
            lines.last() += QStringLiteral(" \\");
            lines << indent + indent + words[i];
        } else {
            lines.last() += QLatin1Char(' ') + words[i];
        }
    }
    return lines.join(QLatin1Char('\n'));
}

// Relies on the four spaces that command() puts before its lines: neighbouring lines with that
// indent form one preformatted block, and other lines that are not empty become paragraphs.
QString ServerBackup::html(const QString &text)
{
    QString result;
    QStringList commands;
    const auto endCommands = [&] {
        if (!commands.isEmpty())
            result += QStringLiteral("<pre>") + commands.join(QLatin1Char('\n')).toHtmlEscaped() + QStringLiteral("</pre>");
        commands.clear();
    };
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("    "))) {
            // Only the first four spaces go, so the continued lines of a command keep their deeper
            // indent.
            commands << line.mid(4);
            continue;
        }
        // Called before the paragraph is added, to keep the order of the text. An empty line ends
        // a block too, so commands parted by one get separate blocks.
        endCommands();
        if (!line.isEmpty())
            result += QStringLiteral("<p>") + line.toHtmlEscaped() + QStringLiteral("</p>");
    }
    // Writes out the block of a text whose last line is a command.
    endCommands();
    return result;
}

// The same server as address, the database given, as role: the address that the owner's
// commands take (the workstation's own items, its certificate among them, left out).
QString ServerBackup::addressAs(const QString &address, const QString &role, const QString &database)
{
    const QUrl url(address);
    const QUrlQuery query(url);
    // A host or port given in the query goes before the one in the address itself.
    QString host = query.queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded);
    if (host.isEmpty())
        host = url.host(QUrl::FullyDecoded);
    QString port = query.queryItemValue(QStringLiteral("port"), QUrl::FullyDecoded);
    if (port.isEmpty() && url.port() > 0)
        port = QString::number(url.port());
    // A socket's folder stands in the query, a name or a number in the address itself.
    if (host.isEmpty() || host.startsWith(QLatin1Char('/'))) {
        QUrlQuery items;
        if (!host.isEmpty())
            items.addQueryItem(QStringLiteral("host"), host);
        if (!port.isEmpty())
            items.addQueryItem(QStringLiteral("port"), port);
        items.addQueryItem(QStringLiteral("user"), role);
        // Both values are filled in by one call, so percent codes in the items are not taken for
        // places.
        return QStringLiteral("postgresql:///%1?%2").arg(database, items.toString(QUrl::FullyEncoded));
    }
    QUrl result;
    result.setScheme(QStringLiteral("postgresql"));
    result.setUserName(role);
    result.setHost(host);
    if (!port.isEmpty())
        result.setPort(port.toInt());
    result.setPath(QLatin1Char('/') + database);
    return result.toString(QUrl::FullyEncoded);
}

QString ServerBackup::databaseName(const QString &address)
{
    const QUrl url(address);
    const QUrlQuery query(url);
    // A dbname item decides even when it is empty. Otherwise the path counts without its slash:
    // "/shop" gives "shop", and no path gives an empty name, for which archiveName() has its own
    // default.
    if (query.hasQueryItem(QStringLiteral("dbname")))
        return query.queryItemValue(QStringLiteral("dbname"), QUrl::FullyDecoded);
    return url.path(QUrl::FullyDecoded).mid(1);
}

// A word as a shell takes it literally, for the commands the administrator is shown.
QString ServerBackup::quoted(const QString &word)
{
    static const QRegularExpression plain(QStringLiteral("^[\\w.-]+$"));
    if (plain.match(word).hasMatch())
        return word;
    // Inside single quotes a shell takes everything literally except the quote itself, so each one
    // closes the string, adds an escaped quote and opens it again: o'neil becomes 'o'\''neil'. An
    // empty word becomes a pair of quotes and so still counts as an argument.
    return QLatin1Char('\'') + QString(word).replace(QLatin1String("'"), QLatin1String("'\\''")) + QLatin1Char('\'');
}
