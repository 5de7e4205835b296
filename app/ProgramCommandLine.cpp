/*
 * Looks through the argument list for an option that needs only printed text. The argc/argv form
 * decodes the arguments, opens a stream on standard output and passes both to the list form, which
 * does the search. A value in the result is the exit code to end with; nullopt means the start
 * goes on.
 */
#include "ProgramCommandLine.h"

#include "ProgramVersion.h"

#include <QTextStream>

#include <cstdio>

std::optional<int> ProgramCommandLine::answer(const QStringList &arguments, QTextStream &out)
{
    // mid(1) skips the program's own name and gives an empty list when nothing follows it. The
    // first known option wins: "velmar -v --help" prints the version only.
    for (const QString &argument : arguments.mid(1)) {
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            out << helpText();
            return 0;
        }
        if (argument == QLatin1String("--version") || argument == QLatin1String("-v")) {
            out << versionText();
            return 0;
        }
    }
    return std::nullopt;
}

std::optional<int> ProgramCommandLine::answer(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QTextStream out(stdout);
    const std::optional<int> code = answer(arguments, out);
    // QTextStream keeps text in its own buffer; the flush hands it to stdout before the exit code
    // goes back.
    out.flush();
    return code;
}

QString ProgramCommandLine::helpText()
{
    return QStringLiteral(
        "Использование: velmar [ПАРАМЕТР]\n"
        "Велмар — учёт товара, принятого на комиссию: комитенты, учётные карточки,\n"
        "продажи, возвраты, уценки, акты, ценники и товарные отчёты.\n"
        "\n"
        "Без параметров программа открывает окно выбора базы данных: файл базы\n"
        "или базу на сервере PostgreSQL.\n"
        "\n"
        "Параметры:\n"
        "  -h, --help       показать эту справку и выйти\n"
        "  -v, --version    показать версию программы и выйти\n"
        "\n"
        "Параметры библиотеки Qt (например, -platform или -style) передаются ей.\n"
        "\n"
        "Файлы установленной программы:\n"
        "  ~/.config/velmar/Velmar.ini           настройки\n"
        "  ~/.config/velmar/*.ini                расположение столбцов списков\n"
        "  ~/.local/share/velmar/Velmar.db       база данных, предлагаемая при запуске\n"
        "  ~/.local/share/velmar/Архив/          резервные копии базы\n"
        "  ~/.local/share/velmar/frReports/      шаблоны, изменённые пользователем\n"
        "Запущенная из папки, в которую можно писать и где лежит Velmar.ini или\n"
        "Velmar.db (например, с флешки), программа хранит всё это рядом с собой.\n"
        "\n"
        "Подробнее: man velmar и справка программы (меню «Помощь»).\n");
}

// Ends with its own line break, as the help text does, since answer() adds none.
QString ProgramCommandLine::versionText()
{
    return QStringLiteral("velmar (Велмар) ") + ProgramVersion::number() + QLatin1Char('\n');
}
