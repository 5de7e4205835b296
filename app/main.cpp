// Velmar: bookkeeping of a consignment store.
#include "ProgramCommandLine.h"
#include "ProgramEntry.h"
#include "TApplication.h"

int main(int argc, char *argv[])
{
    // --help and --version are answered before the application object, which needs a display.
    if (const std::optional<int> answered = ProgramCommandLine::answer(argc, argv))
        return *answered;
    TApplication app(argc, argv);
    ProgramEntry entry;
    return entry.run();
}
