// A copy of the program as far as its single-instance check: a process that
// takes its marker in the folder given (the machine's folder when none is),
// answers the second-copy question with "Да" or "Нет" when it is asked, prints
// "asked" or "first" and then "runs" or "ends", and, when it runs, holds its
// marker until its standard input closes.
//
//     velmar-marker-copy yes|no [folder]

#include "Modals.h"
#include "ProgramEntry.h"
#include "SingleInstanceMarker.h"
#include "TApplication.h"

#include <iostream>
#include <string>

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    TApplication::setTitle(QStringLiteral("Велмар"));
    TApplication::installRussianUi();
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2)
        return 2;
    const auto answer = args.at(1) == QLatin1String("yes") ? QMessageBox::Yes : QMessageBox::No;
    SingleInstanceMarker marker(args.size() > 2 ? args.at(2) : SingleInstanceMarker::machineFolder());

    Modals::answerBox(answer);
    const bool runs = ProgramEntry::mayStart(marker);
    std::cout << (Modals::boxes().isEmpty() ? "first " : "asked ") << (runs ? "runs" : "ends") << std::endl;
    if (!runs)
        return 0;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}
