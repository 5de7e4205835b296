#pragma once

#include <QStringList>

#include <optional>

class QTextStream;

// The options the program answers itself, before any window or display: --help and
// --version print to out and the process ends. Anything else (Qt's own options such as
// -platform) is left to the application object.
class ProgramCommandLine
{
public:
    // The exit code when an option was answered.
    static std::optional<int> answer(const QStringList &arguments, QTextStream &out);
    static std::optional<int> answer(int argc, char *argv[]);

    static QString helpText();
    static QString versionText();
};
