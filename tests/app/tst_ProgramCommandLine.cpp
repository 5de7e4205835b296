/*
 * Checks the command-line options at two levels. The in-process tests call ProgramCommandLine
 * directly and read the text it writes into a string, which covers the choice between answering
 * and starting. The other tests start the built programs as child processes through run(), which
 * gathers exit code, output and error text into one Run for the test to compare.
 */
#include "ProgramCommandLine.h"
#include "VelmarTestMain.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTest>
#include <QTextStream>

// --help and --version of the program and of its database tool: printed and the process
// ends, without a display, before any window.
class tst_ProgramCommandLine : public QObject
{
    Q_OBJECT

private:
    struct Run
    {
        // Stays -1 unless the child ended by itself, so a timeout or a crash can't pass for the 0
        // or 1 that the tests expect.
        int exitCode = -1;
        QString out;
        QString err;
    };

    // The program on a machine without a display: no X, no Wayland, no platform chosen.
    static Run run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Taken out of a copy of the environment; the test process keeps its own variables, and
        // the child still inherits the rest, such as library paths.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        // A program that opens a window instead of answering would run on; after 20 seconds the
        // empty Run is returned, and the QProcess destructor kills the child.
        if (!process.waitForFinished(20000))
            return {};
        // exitCode() means something only after a normal exit, so a crash is turned into -1 here.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
    }

private slots:
    void optionsAnsweredBeforeTheWindows_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QString>("printed"); // the start of what is printed
        QTest::newRow("--help") << QStringList{"--help"} << true << "Использование: velmar";
        QTest::newRow("-h") << QStringList{"-h"} << true << "Использование: velmar";
        QTest::newRow("--version") << QStringList{"--version"} << true << "velmar (Велмар) " VELMAR_VERSION "\n";
        // Qt's option and its value come first, so the row passes only if the search for -v goes
        // on past them.
        QTest::newRow("-v after Qt's option") << QStringList{"-style", "fusion", "-v"} << true << "velmar (Велмар) ";
        QTest::newRow("none: the program starts") << QStringList{} << false << "";
        QTest::newRow("Qt's own option: the program starts") << QStringList{"-platform", "offscreen"} << false << "";
    }

    void optionsAnsweredBeforeTheWindows()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, answered);
        QFETCH(QString, printed);
        QString text;
        QTextStream out(&text);
        // The program's name goes first, as in argv: the last-but-two row with options becomes
        // velmar, -style, fusion, -v.
        const std::optional<int> code = ProgramCommandLine::answer(QStringList{"velmar"} + arguments, out);
        out.flush();
        QCOMPARE(code.has_value(), answered);
        // An empty optional means that the program should go on starting; it holds no code to
        // read.
        if (answered)
            QCOMPARE(*code, 0);
        // Every text starts with an empty string, so the rows that expect silence need a check of
        // their own.
        if (printed.isEmpty())
            QVERIFY2(text.isEmpty(), qPrintable(text));
        else
            QVERIFY2(text.startsWith(printed), qPrintable(text));
    }

    void helpNamesTheUsersFolders()
    {
        const QString help = ProgramCommandLine::helpText();
        // The last entry spans a line break: wrapping the help text differently makes this test
        // fail even if the words stay.
        for (const char *place : {"~/.config/velmar/Velmar.ini", "~/.local/share/velmar/Velmar.db",
                                  "~/.local/share/velmar/Архив/", "Velmar.ini или\nVelmar.db"})
            QVERIFY2(help.contains(QString::fromUtf8(place)), place);
    }

    void programsPrintWithoutADisplay_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("printed"); // a pattern
        QTest::newRow("velmar --help") << VELMAR_PROGRAM << "--help" << "^Использование: velmar \\[ПАРАМЕТР\\]\n";
        QTest::newRow("velmar --version") << VELMAR_PROGRAM << "--version" << "^velmar \\(Велмар\\) " VELMAR_VERSION "\n$";
        // The \S* lets a path stand before the tool's name, and (.|\n)* crosses lines, which a
        // plain dot doesn't match.
        QTest::newRow("velmar-dbtool --help")
            << VELMAR_DBTOOL << "--help" << "^Использование: \\S*velmar-dbtool \\[параметры\\] база\n(.|\n)*Параметры:";
        QTest::newRow("velmar-dbtool --version") << VELMAR_DBTOOL << "--version" << "^velmar-dbtool " VELMAR_VERSION "\n$";
    }

    void programsPrintWithoutADisplay()
    {
        QFETCH(QString, program);
        QFETCH(QString, option);
        QFETCH(QString, printed);
        const Run result = run(program, {option});
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(result.out.contains(QRegularExpression(printed)), qPrintable(result.out));
        // Catches a program that prints the right text but also complains, for instance about the
        // display it lacks.
        QVERIFY2(result.err.isEmpty(), qPrintable(result.err));
    }

    // The tool's refusals are Russian too, Qt's own words among them.
    void toolRefusesUnknownOptionInRussian()
    {
        const Run result = run(QStringLiteral(VELMAR_DBTOOL), {QStringLiteral("--bogus")});
        // Exactly 1, not merely nonzero: a tool that crashed or hung would give -1.
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(QStringLiteral("Неизвестный параметр «bogus»")), qPrintable(result.err));
    }
};

VELMAR_GUILESS_TEST_MAIN(tst_ProgramCommandLine)
#include "tst_ProgramCommandLine.moc"
